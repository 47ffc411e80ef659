"""Debian's roundcube and dokuwiki under php's built-in server for the real-pages run: each
app's configuration and data live in the run's folder (nothing under /etc or /var/lib is
written), and real_pages_router.php maps the services' start paths onto the apps' pages."""
import json
import os
import secrets
import shutil
import sqlite3
import subprocess

import page_server
import polling
import ports

HERE = os.path.dirname(os.path.abspath(__file__))
ROUNDCUBE_ROOT = "/var/lib/roundcube/public_html"
ROUNDCUBE_CONFIG = "/etc/roundcube"
ROUNDCUBE_SCHEMA = "/usr/share/roundcube/SQL/sqlite.initial.sql"
DOKUWIKI_ROOT = "/usr/share/dokuwiki"
DOKUWIKI_DATA = "/var/lib/dokuwiki/data"

# What each of the other four services shows: three wiki pages and PHP's own system page.
WIKI_PAGES = ["doku.php?id=wiki:welcome", "doku.php?id=wiki:syntax",
              "doku.php?id=wiki:dokuwiki", "phpinfo"]

ROUNDCUBE_SETTINGS = """<?php
$config = [];
$config['db_dsnw'] = 'sqlite:///{root}/roundcube.db?mode=0600';
$config['imap_host'] = '127.0.0.1:{imap_port}';
$config['smtp_host'] = '';
$config['des_key'] = '{des_key}';
$config['temp_dir'] = '{root}/temp/';
$config['log_dir'] = '{root}/logs/';
$config['plugins'] = [];
$config['skin'] = 'elastic';
$config['language'] = 'zh_CN';
$config['enable_spellcheck'] = false;
$config['enable_installer'] = false;
$config['support_url'] = '';
$config['product_name'] = 'Roundcube Webmail';
"""

DOKUWIKI_SETTINGS = """<?php
$conf['title'] = 'Pelorin bench wiki';
$conf['savedir'] = '{root}/data';
$conf['useacl'] = 0;
$conf['userewrite'] = 0;
"""


def prepare_roundcube(root, imap_port):
    """Roundcube's configuration folder, database and writable folders under root."""
    config = os.path.join(root, "config")
    for folder in (config, os.path.join(root, "temp"), os.path.join(root, "logs")):
        os.makedirs(folder)
    # The packaged defaults are read from the configuration folder, beside our settings.
    for name in ("defaults.inc.php", "mimetypes.php"):
        os.symlink(os.path.join(ROUNDCUBE_CONFIG, name), os.path.join(config, name))
    with open(os.path.join(config, "config.inc.php"), "w", encoding="utf-8") as out:
        out.write(ROUNDCUBE_SETTINGS.format(root=root, imap_port=imap_port,
                                            des_key=secrets.token_hex(12)))
    with open(ROUNDCUBE_SCHEMA, encoding="utf-8") as schema, \
            sqlite3.connect(os.path.join(root, "roundcube.db")) as database:
        database.executescript(schema.read())
    return {"ROUNDCUBE_CONFIG_DIR": config}


def prepare_dokuwiki(root, extras=None):
    """DokuWiki's configuration folder and a copy of the packaged wiki's data under root.
    extras: {"settings": more lines of local.php, "append": {page id: wiki text added to the
    end of that page}}."""
    extras = extras or {}
    config = os.path.join(root, "conf")
    os.makedirs(config)
    try:
        shutil.copytree(DOKUWIKI_DATA, os.path.join(root, "data"), symlinks=True)
    except (PermissionError, shutil.Error) as failure:
        raise RuntimeError(f"cannot copy DokuWiki's pages from {DOKUWIKI_DATA} (the package "
                           f"keeps them for www-data alone; run as root): {failure}")
    with open(os.path.join(config, "local.php"), "w", encoding="utf-8") as out:
        out.write(DOKUWIKI_SETTINGS.format(root=root) + extras.get("settings", ""))
    for page, text in extras.get("append", {}).items():
        with open(os.path.join(root, "data", "pages", *page.split(":")) + ".txt", "a",
                  encoding="utf-8") as out:
            out.write(text)
    # Debian enables DokuWiki's test plugin, which puts a warning on every page.
    with open(os.path.join(config, "plugins.local.php"), "w", encoding="utf-8") as out:
        out.write("<?php\n$plugins['testing'] = 0;\n")
    return {"PELORIN_BENCH_DOKU_CONF": config + "/"}


class PhpServer(page_server.PageServer):
    """php -S on a loopback port with the router; its request log reads as the page
    server's."""

    @classmethod
    def start(cls, started, folder, document_root, routes, app_env, https):
        port = ports.free_port()
        log = os.path.join(folder, "requests.log")
        env = dict(os.environ, PELORIN_BENCH_LOG=log, PELORIN_BENCH_ROUTES=json.dumps(routes),
                   PHP_CLI_SERVER_WORKERS="4", **app_env)
        if https:
            env["PELORIN_BENCH_HTTPS"] = "1"
        with open(os.path.join(folder, "php.log"), "wb") as output:
            process = subprocess.Popen(
                ["php", "-d", "display_errors=stderr", "-d", "memory_limit=256M", "-S",
                 f"127.0.0.1:{port}", "-t", document_root,
                 os.path.join(HERE, "real_pages_router.php")],
                env=env, stdout=output, stderr=output, stdin=subprocess.DEVNULL)
        started.append(process)
        ports.wait_listening(process, port, f"php -S (see {folder}/php.log)")
        return cls(process, port, log)

    def wait_request_matching(self, host, predicate, timeout=60, process=None, since=0.0):
        """The first request to host from since on whose target satisfies predicate, waited
        for."""
        def seen():
            if process is not None and process.poll() is not None:
                raise RuntimeError(f"the browser ended before it asked {host} for the page")
            return next((when for when, h, t in self.requests()
                         if when >= since and h == host and predicate(t)), None)
        when = polling.wait_for(seen, timeout, interval=0.02)
        if when is None:
            raise RuntimeError(f"no such request to {host} within {timeout} s")
        return when

