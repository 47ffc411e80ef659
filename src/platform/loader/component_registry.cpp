#include "loader/component_registry.h"

#include "definition/definition_error.h"
#include "tabs/t_nx_page_control.h"
#include "tabs/t_nx_tab_sheet.h"
#include "tray/t_cool_tray_icon.h"
#include "tray/t_menu_item.h"
#include "tray/t_popup_menu.h"
#include "web/browser/t_embedded_wb.h"

#include <functional>
#include <map>
#include <type_traits>

namespace {
using Maker = std::function<TComponent*(TComponent* owner, WebContext& web)>;

template <class T> TComponent* make(TComponent* owner, WebContext& web) {
    if constexpr (std::is_constructible_v<T, TComponent*, WebContext&>)
        return new T(owner, web);
    else
        return new T(owner);
}

// A plain table rather than self-registration: registrars in a static library get dropped.
const std::map<std::string, Maker>& classes() {
    static const std::map<std::string, Maker> table = {
        {"TNxPageControl", make<TNxPageControl>}, {"TNxTabSheet", make<TNxTabSheet>},
        {"TEmbeddedWB", make<TEmbeddedWB>},       {"TCoolTrayIcon", make<TCoolTrayIcon>},
        {"TPopupMenu", make<TPopupMenu>},         {"TMenuItem", make<TMenuItem>},
    };
    return table;
}
} // namespace

TComponent* createComponent(const std::string& className, TComponent* AOwner, WebContext& web) {
    const auto found = classes().find(className);
    if (found == classes().end())
        throw EDefinitionError("unknown component class " + className);
    return found->second(AOwner, web);
}
