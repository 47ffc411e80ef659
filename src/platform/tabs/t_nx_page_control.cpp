#include "tabs/t_nx_page_control.h"

#include "components/program_log.h"
#include "components/system_colors.h"
#include "tabs/page_stack.h"
#include "tabs/t_nx_tab_sheet.h"
#include "tabs/tab_strip.h"
#include "tabs/tab_strip_layout.h"

#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

TNxPageControl::TNxPageControl(TComponent* AOwner)
    : TWinControl(AOwner), m_widget(new QWidget), m_tabStrip(new TabStrip(m_widget.get())),
      m_stack(new PageStack(m_widget.get())) {
    auto* layout = new QVBoxLayout(m_widget.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabStrip);
    layout->addWidget(m_stack, 1);
    m_tabStrip->onTabChosen = [this](int index) { setActivePage(Pages(index)); };
}

TNxPageControl::~TNxPageControl() = default;

QWidget* TNxPageControl::widget() const {
    return m_widget.get();
}

void TNxPageControl::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "ActivePage") {
        m_activePageName = propertyAs<std::string>(value, name);
    } else if (name == "TabStyle") {
        if (propertyAs<std::string>(value, name) != "tsOneNote")
            throw EDefinitionError(Name + ": only the tsOneNote tab style is drawn");
    } else if (name == "TabHeight") {
        if (propertyAs<int>(value, name) != TabStripLayout::TabHeight)
            throw EDefinitionError(Name + ": the tab strip is drawn for a tab height of 20");
    } else if (name == "Options") {
        propertyAs<PropertySet>(value, name);
    } else if (name == "BackgroundKind") {
        if (propertyAs<std::string>(value, name) != "bkSolid")
            throw EDefinitionError(Name + ": only a solid background is drawn");
    } else if (name == "BackgroundColor") {
        m_tabStrip->setBackgroundColor(SystemColors::byName(propertyAs<std::string>(value, name)));
    } else if (name == "Margin" || name == "Spacing") {
        if (propertyAs<int>(value, name) != 0)
            throw EDefinitionError(Name + ": pages are not inset");
    } else if (name == "Color") {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::Window,
                         SystemColors::byName(propertyAs<std::string>(value, name)));
        m_widget->setPalette(palette);
        m_widget->setAutoFillBackground(true);
    } else if (name == "ParentColor") {
        propertyAs<bool>(value, name);
    } else {
        TWinControl::setProperty(name, value);
    }
}

void TNxPageControl::insertControl(TControl& child) {
    auto* page = dynamic_cast<TNxTabSheet*>(&child);
    if (!page)
        throw EDefinitionError(Name + " holds only tab sheets, not " + child.Name);
    m_pages.push_back(page);
    m_stack->addWidget(page->widget());
    page->attachTo(this, PageCount() - 1, [this] { refreshTabs(); });
    refreshTabs();
}

void TNxPageControl::Loaded() {
    refreshTabs();
    bindPageKeys();
    if (m_activePageName.empty())
        return;
    auto& page = Owner()->component<TNxTabSheet>(m_activePageName);
    setActivePage(&page);
}

void TNxPageControl::bindPageKeys() {
    // Wherever the focus is in the window, a browser's page included: the engine claims only
    // its editing keys before shortcuts.
    for (int index = 0; index < std::min(PageCount(), 9); ++index) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + index)), m_widget.get());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, m_widget.get(),
                         [this, index] { setActivePage(Pages(index)); });
    }
}

int TNxPageControl::ActivePageIndex() const {
    const auto found = std::find(m_pages.begin(), m_pages.end(), m_activePage);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

TNxTabSheet* TNxPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

void TNxPageControl::setActivePage(TNxTabSheet* page) {
    if (page == m_activePage || !page || page->PageControl() != this)
        return;
    if (m_activePage)
        m_activePage->widget()->hide();
    m_stack->setCurrentWidget(page->widget());
    page->widget()->show();
    m_activePage = page;
    m_tabStrip->setActiveIndex(ActivePageIndex());
    qCDebug(lcPage).noquote() << "tab shown:" << page->Name.c_str();
    page->notifyShown();
}

void TNxPageControl::refreshTabs() {
    QStringList captions;
    for (const TNxTabSheet* page : m_pages)
        captions << page->captionText();
    m_tabStrip->setCaptions(captions);
    // The pages share one tab font and colour in this program; the first page's stand for all.
    if (!m_pages.empty()) {
        if (m_pages.front()->TabColor().isValid())
            m_tabStrip->setTabColor(m_pages.front()->TabColor());
        m_tabStrip->setTabFont(m_pages.front()->TabFont());
    }
}
