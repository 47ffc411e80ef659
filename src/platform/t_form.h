#pragma once

#include "t_control.h"
#include "font_setting.h"
#include "t_create_params.h"

#include <QRect>
#include <memory>
#include <optional>

class FormWindow;
struct ComponentDefinition;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poDesktopCenter };

// A top-level window built from a window definition.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    QWidget* widget() const override;
    FormWindow& window() const { return *m_window; }

    // The form's published handlers and fields, as the window definition names them.
    virtual std::optional<PublishedMethod> MethodAddress(const std::string& name);
    virtual void bindField(const std::string& name, TComponent& component);

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void bindEvent(const std::string& eventName, const PublishedMethod& handler) override;

    // Creates the native window (hidden) if it does not exist yet.
    void HandleNeeded();
    bool HandleAllocated() const { return m_handleAllocated; }

    void Show();
    void Hide();
    void Close();
    bool Visible() const;
    TWindowState WindowState() const;

    std::string Caption() const { return m_caption; }
    QRect designedBounds() const { return m_bounds; }

    TCloseQueryEvent OnCloseQuery;

protected:
    // Reads the definition of this form: components, settings, event bindings.
    void InitializeFromDefinition(const ComponentDefinition& definition);
    virtual void CreateParams(TCreateParams& params);

private:
    bool closeQuery();
    void applyWindowClass();
    void placeAtFirstShow();

    std::unique_ptr<FormWindow> m_window;
    std::string m_caption;
    FontSetting m_font;
    QRect m_bounds;
    QSize m_clientSize;
    TPosition m_position = TPosition::poDesigned;
    TWindowState m_windowState = TWindowState::wsNormal;
    std::string m_windowClassName;
    bool m_handleAllocated = false;
    bool m_shownBefore = false;
};
