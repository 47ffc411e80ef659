"""Debian's dovecot as the real-pages run's IMAP server: in the foreground, on a loopback port,
with a configuration, a passwd-file user and a Maildir inside the run's folder, filled through
IMAP itself so that each message's UID is known."""
import email.message
import email.utils
import grp
import imaplib
import os
import pwd
import subprocess
import time

import polling

USER, PASSWORD = "bench", "bench-password"

CONFIG = """protocols = imap
listen = 127.0.0.1
base_dir = {root}/run
state_dir = {root}/state
log_path = {root}/dovecot.log
instance_name = pelorin-bench
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain login
default_internal_user = {internal}
default_internal_group = {internal_group}
default_login_user = {login}
first_valid_uid = 0
first_valid_gid = 0
mail_location = maildir:~/Maildir
passdb {{
  driver = passwd-file
  args = scheme=PLAIN {root}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={home}
}}
service imap-login {{
  chroot =
  inet_listener imap {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
service stats {{
  inet_listener http {{
    port = 0
  }}
}}
"""


def text_message(subject, sender, body, when):
    message = email.message.EmailMessage()
    message["From"] = sender
    message["To"] = f"{USER}@localhost"
    message["Subject"] = subject
    message["Date"] = email.utils.formatdate(when, localtime=True)
    message["Message-ID"] = email.utils.make_msgid(domain="bench.localhost")
    message.set_content(body)
    return message


def messages():
    """The mailbox, oldest first; the last one is the Chinese message the run opens."""
    now = time.time()
    plain = text_message(
        "Weekly status", "Ann Example <ann@example.org>",
        "Hello,\n\nthe build is green again and the release notes are in the wiki.\n\n"
        "Regards,\nAnn\n" * 3, now - 86400 * 3)
    report = text_message(
        "Quarterly report (attached)", "Bob Example <bob@example.org>",
        "Hi,\n\nthe report is attached as a CSV file.\n\nBob\n", now - 86400 * 2)
    rows = "\n".join(f"2026-{month:02},{1000 + 37 * month},{12 * month}"
                     for month in range(1, 13))
    report.add_attachment(("month,income,cost\n" + rows + "\n").encode(), maintype="text",
                          subtype="csv", filename="report.csv")
    reminder = text_message(
        "Meeting on Friday", "Carol Example <carol@example.org>",
        "Friday 10:00 in room 2, as agreed.\n", now - 86400)
    chinese = text_message(
        "会议纪要：下周的发布计划", "王小明 <wang@example.org>",
        "大家好，\n\n"
        "附上本周会议的纪要。下周一发布新版本，请各位在周五之前完成测试，"
        "并把发现的问题记录在维基上。\n\n"
        "一、发布日期：下周一上午十点。\n"
        "二、测试：周三开始，周五结束。\n"
        "三、文档：更新用户手册和常见问题。\n\n"
        "谢谢！\n王小明\n", now - 3600)
    return [plain, report, reminder, chinese]


class MailServer:
    """start() brings dovecot up with the mailbox filled; the caller stops process by PID."""

    def __init__(self, root, port, top):
        """root: the server's folder; top: the run's folder, which root is inside."""
        self.root, self.port, self.top = root, port, top
        self.process = None
        self.opened_uid = None  # the Chinese message's UID

    def _write_config(self):
        os.makedirs(self.root, exist_ok=True)
        home = os.path.join(self.root, "home", USER)
        if os.geteuid() == 0:
            # dovecot runs no mail process as root: the mailbox belongs to nobody, and the
            # run's folder is opened just enough for it to reach its home.
            uid, gid = pwd.getpwnam("nobody").pw_uid, grp.getgrnam("nogroup").gr_gid
            internal, internal_group, login = "dovecot", "dovecot", "dovenull"
            os.makedirs(home)
            folder = os.path.dirname(home)
            while folder.startswith(self.top):
                os.chmod(folder, os.stat(folder).st_mode | 0o711)
                folder = os.path.dirname(folder)
            os.chown(home, uid, gid)
        else:
            uid, gid = os.getuid(), os.getgid()
            # Without root every dovecot process runs as the caller.
            internal = login = pwd.getpwuid(uid).pw_name
            internal_group = grp.getgrgid(gid).gr_name
            os.makedirs(home, exist_ok=True)
        with open(os.path.join(self.root, "passwd"), "w", encoding="utf-8") as passwd:
            passwd.write(f"{USER}:{{PLAIN}}{PASSWORD}\n")
        config = os.path.join(self.root, "dovecot.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write(CONFIG.format(root=self.root, port=self.port, uid=uid, gid=gid, home=home,
                                    internal=internal, internal_group=internal_group,
                                    login=login))
        return config

    def start(self, started):
        config = self._write_config()
        with open(os.path.join(self.root, "dovecot.stderr"), "wb") as log:
            self.process = subprocess.Popen(["dovecot", "-F", "-c", config], stdout=log,
                                            stderr=log, stdin=subprocess.DEVNULL)
        started.append(self.process)
        imap = polling.wait_for(self._connect, 20, interval=0.1)
        if not imap:
            raise RuntimeError(f"dovecot did not take a login on port {self.port}: "
                               f"{self._log_tail()}")
        for message in messages():
            status, data = imap.append("INBOX", "", imaplib.Time2Internaldate(time.time()),
                                       message.as_bytes())
            if status != "OK":
                raise RuntimeError(f"dovecot refused a message: {data}")
        imap.select("INBOX")
        status, data = imap.uid("SEARCH", None, "ALL")
        self.opened_uid = int(data[0].split()[-1])
        imap.logout()
        return self

    def _connect(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"dovecot ended (exit {self.process.returncode}): "
                               f"{self._log_tail()}")
        try:
            imap = imaplib.IMAP4("127.0.0.1", self.port, timeout=5)
            imap.login(USER, PASSWORD)
            return imap
        except (OSError, imaplib.IMAP4.error):
            return None

    def _log_tail(self):
        lines = []
        for name in ("dovecot.stderr", "dovecot.log"):
            try:
                with open(os.path.join(self.root, name), encoding="utf-8",
                          errors="replace") as log:
                    lines += log.read().splitlines()[-5:]
            except OSError:
                pass
        return " | ".join(lines) or "no log"
