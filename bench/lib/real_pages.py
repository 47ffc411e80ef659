"""The real pages' servers of one measurement (Dovecot, Roundcube, DokuWiki and, for Chromium,
their TLS fronts) and the login typed into Roundcube, shared by bench/real-pages and
bench/soak."""
import os
import subprocess
import time

import mail_server
import polling
import ports
import tab_strip
import tls_front
import web_apps

# Pelorin has no password manager; Chromium's would offer to save the typed password.
NO_PASSWORD_MANAGER = {"credentials_enable_service": False,
                       "profile": {"password_manager_enabled": False}}
# Where the mail service's start address leads once logged in.
OPENED_MESSAGE = "index.php?_task=mail&_mbox=INBOX&_uid={uid}&_action=show"
MESSAGE_LIST = "index.php?_task=mail&_mbox=INBOX"


class Apps:
    """The servers of one measurement, started fresh, so that each browser logs in to a new
    session. mail_page: where the mail service's start address leads (OPENED_MESSAGE or
    MESSAGE_LIST); wiki_extras: web_apps.prepare_dokuwiki's extras."""

    def __init__(self, bench, tls, mail_page=OPENED_MESSAGE, wiki_extras=None):
        self.bench, self.tls = bench, tls
        # Started straight into the run's list, so a failure half-way still stops them all.
        started, first = bench.started, len(bench.started)
        root = bench.fresh_dir("apps")
        self.mail = mail_server.MailServer(os.path.join(root, "imap"), ports.free_port(),
                                           bench.workdir)
        self.mail.start(started)
        mail = bench.services[0]
        opened = mail_page.format(uid=self.mail.opened_uid)
        webmail_dir, wiki_dir = os.path.join(root, "roundcube"), os.path.join(root, "dokuwiki")
        self.webmail = web_apps.PhpServer.start(
            started, _made(webmail_dir), web_apps.ROUNDCUBE_ROOT, {mail["path"]: opened},
            web_apps.prepare_roundcube(webmail_dir, self.mail.port), tls)
        self.wiki = web_apps.PhpServer.start(
            started, _made(wiki_dir), web_apps.DOKUWIKI_ROOT,
            {s["path"]: page for s, page in zip(bench.services[1:], web_apps.WIKI_PAGES)},
            web_apps.prepare_dokuwiki(wiki_dir, wiki_extras), tls)
        webmail_port, wiki_port = self.webmail.port, self.wiki.port
        if tls:
            webmail_port, wiki_port = (
                tls_front.start(started, bench.cert, bench.key, port)
                for port in (webmail_port, wiki_port))
        hosts = {s["host"]: wiki_port for s in bench.services[1:]}
        hosts[mail["host"]] = webmail_port
        # Nothing else reaches a resolver: a stray host fails at once.
        self.rules = ", ".join([f"MAP {host} 127.0.0.1:{port}" for host, port in hosts.items()]
                               + ["MAP * ~NOTFOUND"])
        self.processes = started[first:]

    def url(self, service):
        return ("https://" if self.tls else "http://") + service["host"] + service["target"]

    def server_of(self, service):
        return self.webmail if service is self.bench.services[0] else self.wiki

    def stop(self):
        for process in reversed(self.processes):
            self.bench.stop(process)


def _made(folder):
    os.makedirs(folder)
    return folder


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def log_in(bench, apps, window, process, landed):
    """Types the user and password into Roundcube's login form, as a person would, and waits
    for the page the login's redirect leads to: the first request to the mail host after the
    login whose target satisfies landed."""
    mail = bench.services[0]
    apps.webmail.wait_request_matching(mail["host"], lambda t: t.startswith("/program/js/app"),
                                       process=process)
    time.sleep(1.5)  # the page's own script puts the focus on the user field once loaded
    xdotool("windowactivate", "--sync", str(window))
    xdotool("type", "--delay", "40", mail_server.USER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "40", mail_server.PASSWORD)
    xdotool("key", "Return")
    return apps.webmail.wait_request_matching(mail["host"], landed, timeout=30, process=process)


def load_other_tabs(bench, apps, window, on_shown=None):
    """Pelorin: a press on each other tab until its page is asked for, then the mail tab
    again; returns (the tabs' centres, the time of the last page's request). on_shown(service,
    request time) is called for each page once it is asked for."""
    geometry = tab_strip.settled_geometry(bench.x, window)
    centres = tab_strip.tab_centres(bench.x, geometry)
    last = 0.0
    for (x, y), service in zip(centres[1:], bench.services[1:]):
        for _ in range(3):  # a press lost to a double click or a busy start is pressed again
            bench.x.click(x, y)
            seen = polling.wait_for(
                lambda: apps.wiki.first_request(service["host"], service["target"]), 10)
            if seen:
                break
            time.sleep(0.6)
        else:
            raise RuntimeError(f"the {service['name']} tab did not load its page")
        last = max(last, seen)
        time.sleep(0.6)  # past the double-click interval, so the next press counts
        if on_shown:
            on_shown(service, seen)
    bench.x.click(*centres[0])
    return centres, last
