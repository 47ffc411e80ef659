#include "web/download_file_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <climits>
#include <gtest/gtest.h>

namespace {
const QUrl attachmentAddress(QStringLiteral("http://mail.example/files/attachment?id=7"));

struct HostileName {
    const char* what;
    QString pageName;
    QUrl address;
    QString offered;
};

const HostileName hostileNames[] = {
    {"a plain name", "报告.pdf", attachmentAddress, "报告.pdf"},
    {"up a folder", "../.bashrc", attachmentAddress, "bashrc"},
    {"an absolute path", "/etc/cron.d/x", attachmentAddress, "x"},
    {"up two folders", "../../x.sh", attachmentAddress, "x.sh"},
    {"Windows separators", "..\\..\\autoexec.bat", attachmentAddress, "autoexec.bat"},
    {"a hidden name", ".profile", attachmentAddress, "profile"},
    {"dots and spaces first", " . ..config", attachmentAddress, "config"},
    {"a newline", "a\nb.txt", attachmentAddress, "ab.txt"},
    {"CR LF", QStringLiteral("报\r\n告.txt"), attachmentAddress, QStringLiteral("报告.txt")},
    {"NUL", QString("x") + QChar(0) + "y.txt", attachmentAddress, "xy.txt"},
    {"tab, DEL and C1", QString("\tn") + QChar(0x7f) + QChar(0x85) + "ame.txt", attachmentAddress,
     "name.txt"},
    {"a right-to-left override", QString("invoice") + QChar(0x202e) + "fdp.exe", attachmentAddress,
     "invoicefdp.exe"},
    {"an isolate", QString("a") + QChar(0x2067) + "b" + QChar(0x2069) + ".txt", attachmentAddress,
     "ab.txt"},
    {"surrounding spaces", "  name.txt \t", attachmentAddress, "name.txt"},
    {"empty", "", attachmentAddress, "attachment"},
    {"dot dot", "..", attachmentAddress, "attachment"},
    {"only dots", "....", attachmentAddress, "attachment"},
    {"a folder", "folder/", attachmentAddress, "attachment"},
    {"only controls", "\n\r\t", attachmentAddress, "attachment"},
    {"the address hostile too", "..",
     QUrl(QStringLiteral("http://mail.example/files/..%2F.bashrc")), "bashrc"},
    {"nothing anywhere", "/", QUrl(QStringLiteral("http://mail.example/")), "download"},
    // Room is left for the ".download" the engine writes under: 246 bytes of NAME_MAX's 255.
    {"too long", QString("a").repeated(300) + ".pdf", attachmentAddress,
     QString("a").repeated(242) + ".pdf"},
    {"too long in Chinese", QStringLiteral("报").repeated(100) + ".pdf", attachmentAddress,
     QStringLiteral("报").repeated(80) + ".pdf"},
    {"too long with pairs", QStringLiteral("😀").repeated(70) + ".txt", attachmentAddress,
     QStringLiteral("😀").repeated(60) + ".txt"},
    {"an extension with no room", "a." + QString("b").repeated(300), attachmentAddress,
     "a." + QString("b").repeated(244)},
};
} // namespace

TEST(DownloadFileName, AHostileNameBecomesAPlainNameOfItsOwn) {
    for (const HostileName& name : hostileNames) {
        SCOPED_TRACE(name.what);
        const QString offered = safeDownloadFileName(name.pageName, name.address);
        EXPECT_EQ(offered.toStdString(), name.offered.toStdString());
        EXPECT_LE(offered.toUtf8().size() + qsizetype(sizeof(".download") - 1), NAME_MAX);
        EXPECT_FALSE(offered.startsWith(u'.'));
        EXPECT_FALSE(offered.contains(u'/'));
        EXPECT_FALSE(offered.contains(u'\\'));
        EXPECT_TRUE(offered.isValidUtf16());
        for (QChar c : offered)
            EXPECT_NE(c.category(), QChar::Other_Control) << int(c.unicode());
    }
}

TEST(DownloadFileName, ATakenNameGetsTheFirstFreeNumber) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    const auto create = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    };
    EXPECT_EQ(unusedFileName(dir, "报告.pdf").toStdString(), "报告.pdf");
    create("报告.pdf");
    EXPECT_EQ(unusedFileName(dir, "报告.pdf").toStdString(), "报告 (1).pdf");
    create("报告 (1).pdf");
    EXPECT_EQ(unusedFileName(dir, "报告.pdf").toStdString(), "报告 (2).pdf");
    create("notes");
    EXPECT_EQ(unusedFileName(dir, "notes").toStdString(), "notes (1)");

    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("link.txt")));
    EXPECT_EQ(unusedFileName(dir, "link.txt").toStdString(), "link (1).txt")
        << "a dangling link is taken";

    const QString longest = QString("a").repeated(longestDownloadFileName - 4) + ".pdf";
    create(longest);
    const QString numbered = unusedFileName(dir, longest);
    EXPECT_EQ(numbered.toStdString(),
              (QString("a").repeated(longestDownloadFileName - 8) + " (1).pdf").toStdString());
}

TEST(DownloadFileName, APrintedPageIsOfferedUnderItsTitle) {
    const QUrl report(QStringLiteral("http://mail.example/report"));
    const struct {
        const char* what;
        QString title;
        QString offered;
    } cases[] = {
        {"a title", QStringLiteral("月度报告"), QStringLiteral("月度报告.pdf")},
        {"dots in the title", "Inbox (3) - a.b@mail.example - Mail",
         "Inbox (3) - a.b@mail.example - Mail.pdf"},
        {"separators", "2027/01 \\ report", "2027_01 _ report.pdf"},
        {"going up, a hidden name", "../../.bashrc", "_.._.bashrc.pdf"},
        {"controls and a text-direction override", QString("a\nb") + QChar(0x202e) + "c",
         "abc.pdf"},
        {"no title", "", "mail.example.pdf"},
        {"only dots and spaces", " . . ", "mail.example.pdf"},
        {"too long", QString("a").repeated(300),
         QString("a").repeated(longestDownloadFileName - 4) + ".pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printFileName(c.title, report).toStdString(), c.offered.toStdString());
    }
    EXPECT_EQ(printFileName({}, QUrl(QStringLiteral("data:text/html,x"))).toStdString(),
              "page.pdf");
}
