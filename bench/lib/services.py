"""The five services as the build has them (hosts from its CMake cache), and the fake page
each is served."""
import os

# Each service's page has its own full-page colour (the tab-switch benchmark looks for it) and
# a 1 s timer that touches the page, as a web mail's polling does.
PAGE_TEMPLATE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{name}</title>
<style>html, body {{ margin: 0; height: 100%; background: {colour}; }}
#ticks {{ font: 14px sans-serif; color: #ffffff; padding: 40px; }}</style></head>
<body><div id="ticks">{name}</div>
<script>
let ticks = 0;
setInterval(() => {{ document.getElementById("ticks").textContent = "{name} " + (++ticks); }}, 1000);
// Logged by the server, so a benchmark can tell whether the engine took the page as hidden.
// The reply is read, as a real page reads what it fetches: both engines keep a reply left
// unread until the page goes (bench/tab-switch-growth --unread-replies).
document.addEventListener("visibilitychange",
                          () => fetch("/__visibility?{name}=" + document.visibilityState){read});
</script>{extra}</body></html>
"""


def cmake_cache_value(build_dir, name, default):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return default


def services(build_dir):
    """The five services in tab order: (caption, host, path, start address, colour)."""
    mail = cmake_cache_value(build_dir, "MailHost", "mail.google.com")
    portal = cmake_cache_value(build_dir, "PortalHost", "www.google.com")
    translate = cmake_cache_value(build_dir, "TranslateHost", "translate.google.com")
    tasks = cmake_cache_value(build_dir, "TaskListHost", "www.rememberthemilk.com")
    rows = [("GMail", mail, "/mail", "/mail?hl=zh-CN", (0xC0, 0x30, 0x30)),
            ("Calendar", portal, "/calendar/render", "/calendar/render", (0x30, 0xA0, 0x30)),
            ("Reader", portal, "/reader/view/", "/reader/view/?tab=cy", (0x30, 0x50, 0xD0)),
            ("Translate", translate, "/translate_t", "/translate_t", (0xC0, 0xA0, 0x20)),
            ("GTD", tasks, "/", "", (0x80, 0x30, 0xA0))]
    return [{"name": name, "host": host, "path": path, "target": target or "/",
             "url": "http://" + host + target, "colour": colour}
            for name, host, path, target, colour in rows]


def write_pages(services, directory, extra=None, prefix="page", unread_replies=False):
    """Writes each service's page into directory, with extra[name] (HTML) added to that
    service's page; unread_replies: the pages leave their visibility reports' replies unread.
    Returns the page server's --page arguments."""
    arguments = []
    for index, service in enumerate(services):
        path = os.path.join(directory, f"{prefix}-{index}.html")
        colour = "#%02x%02x%02x" % service["colour"]
        with open(path, "w", encoding="utf-8") as page:
            page.write(PAGE_TEMPLATE.format(
                name=service["name"], colour=colour,
                read="" if unread_replies else ".then(reply => reply.text())",
                extra=(extra or {}).get(service["name"], "")))
        arguments += ["--page", service["host"], service["path"], path]
    return arguments
