import QtQuick
import QtWebEngine

// One scene, a WebEngineView item a page; one of them on screen. The host shows the scene in a
// window of its own or in a QQuickWidget of a widget window. How a page off screen is kept is
// the run's choice (hiding):
//   "visible": the item stays in the scene, visible false;
//   "detached": it also leaves the scene (no parent item), so the scene drops its node;
//   "frozen": detached, and its page's lifecycle state Frozen while off screen.
Item {
    id: scene

    required property var addresses
    required property string hiding
    required property QtObject control
    property var views: []
    property int current: 0

    // As the program's profile: stored on disk, spell-checked in the language it would pick.
    WebEngineProfile {
        id: webProfile
        storageName: "pelorin-quick-path"
        offTheRecord: false
        spellCheckEnabled: true
        spellCheckLanguages: ["en-US"]
    }

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: pageView

        WebEngineView {
            property int index

            // Not anchors: the item leaves its parent while off screen.
            width: stage.width
            height: stage.height
            profile: webProfile
            onTitleChanged: scene.control.report("title " + index + " " + title)
            onLoadingChanged: request => {
                if (request.status === WebEngineView.LoadSucceededStatus)
                    scene.control.report("loaded " + index);
            }
        }
    }

    function takeOff(view) {
        view.visible = false;
        if (hiding !== "visible")
            view.parent = null;
        if (hiding === "frozen")
            view.lifecycleState = WebEngineView.LifecycleState.Frozen;
    }

    function putOn(view) {
        if (hiding === "frozen")
            view.lifecycleState = WebEngineView.LifecycleState.Active;
        view.parent = stage;
        view.visible = true;
    }

    function show(index) {
        if (index < 0 || index >= views.length || index === current)
            return;
        putOn(views[index]);
        takeOff(views[current]);
        current = index;
        control.report("shown " + index);
    }

    Component.onCompleted: {
        const made = [];
        for (let i = 0; i < addresses.length; ++i)
            made.push(pageView.createObject(stage, {index: i, url: addresses[i]}));
        views = made;
        for (let i = 1; i < views.length; ++i)
            takeOff(views[i]);
    }
}
