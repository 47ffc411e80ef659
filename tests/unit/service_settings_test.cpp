#include "service_settings.h"
#include "service_settings_text.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace {
enum Row { Mail, Calendar, Reader, Translate, Tasks };

using Change = std::function<void(ServiceRows&)>;

void noChange(ServiceRows&) {}

Change caption(Row row, const char16_t* text) {
    return [row, text](ServiceRows& table) {
        table[row].tabCaption = text;
        table[row].menuCaption = QString::fromStdU16String(text).toStdString();
    };
}

Change address(Row row, std::string start, std::optional<std::u16string> prefix) {
    return [=](ServiceRows& table) {
        table[row].startAddress = start;
        table[row].routingPrefix = prefix;
    };
}

Change both(Change first, Change second) {
    return [=](ServiceRows& table) {
        first(table);
        second(table);
    };
}

SettingsProblem at(int line, SettingsProblem::Kind kind, const char* section = "",
                   const char* key = "", const QString& detail = {}) {
    return {kind, line, QString::fromUtf8(section), QString::fromUtf8(key), detail};
}

struct FileCase {
    const char* what;
    QByteArray file;
    Change expected; // what the file changes of the built-in table
    std::vector<SettingsProblem> problems;
};

std::vector<FileCase> fileCases() {
    using P = SettingsProblem;
    const std::string builtInReader = BuiltInServiceTable()[Reader].startAddress;
    const QByteArray comments(ServiceSettingsSizeLimit - 40, '#');
    return {
        {"no settings", "", noChange, {}},
        {"the reader on a self-hosted feed reader",
         "[reader]\ncaption=订阅\naddress=https://feeds.example.org/\n",
         both(caption(Reader, u"订阅"),
              address(Reader, "https://feeds.example.org/", u"https://feeds.example.org/")),
         {}},
        {"an address with a port and a path routes on its origin",
         "[calendar]\naddress=http://Cal.Example.org:8080/my/cal?week=1\n",
         address(Calendar, "http://cal.example.org:8080/my/cal?week=1",
                 u"http://cal.example.org:8080/"),
         {}},
        {"a routing prefix of its own",
         "[mail]\naddress=https://webmail.example.com/\nrouting-prefix=https://webmail.example.com/"
         "mail/\n",
         address(Mail, "https://webmail.example.com/", u"https://webmail.example.com/mail/"),
         {}},
        {"a routing prefix alone keeps the address",
         "[translate]\nrouting-prefix=http://tr.example/\n",
         [](ServiceRows& table) { table[Translate].routingPrefix = u"http://tr.example/"; },
         {}},
        {"the task list with only an address keeps not routing",
         "[tasks]\naddress=https://tasks.example.org/\n",
         address(Tasks, "https://tasks.example.org/", std::nullopt),
         {}},
        {"the task list with a prefix routes after all the others",
         "[tasks]\nrouting-prefix=https://tasks.example.org/\n",
         [](ServiceRows& table) {
             table[Tasks].routingPrefix = u"https://tasks.example.org/";
             table[Tasks].routingOrder = 5;
         },
         {}},
        {"the built-in address again keeps the built-in routing",
         QByteArray("[reader]\naddress=") + builtInReader.c_str() + "\n",
         noChange,
         {}},
        {"comments, blank lines, CRLF, a byte order mark, blanks and quotes",
         "\xEF\xBB\xBF; mine\r\n# also mine\r\n\r\n[ translate ]\r\n  caption =  \"翻 译\"  \r\n",
         caption(Translate, u"翻 译"),
         {}},
        {"a later value wins", "[mail]\ncaption=信\ncaption=邮件\n", caption(Mail, u"邮件"), {}},
        {"a value is taken whole, commas and semicolons too",
         "[reader]\naddress=https://feeds.example.org/?a=1,2;b#x\n",
         address(Reader, "https://feeds.example.org/?a=1,2;b#x", u"https://feeds.example.org/"),
         {}},
        {"only what is wrong of a section is left out",
         "[reader]\ncaption=订阅\naddress=ftp://feeds.example.org/\ncolour=red\n",
         caption(Reader, u"订阅"),
         {at(3, P::NotWebAddress, "reader", "address", "ftp://feeds.example.org/"),
          at(4, P::UnknownKey, "reader", "colour")}},
        {"an empty or blank caption",
         "[mail]\ncaption=\n[tasks]\ncaption=   \n",
         noChange,
         {at(2, P::EmptyCaption, "mail", "caption"), at(4, P::EmptyCaption, "tasks", "caption")}},
        {"addresses that are not web addresses",
         "[mail]\naddress=mail.example.org\n[calendar]\naddress=javascript:alert(1)\n"
         "[reader]\naddress=file:///etc/passwd\n[translate]\naddress=http://\n",
         noChange,
         {at(2, P::NotWebAddress, "mail", "address", "mail.example.org"),
          at(4, P::NotWebAddress, "calendar", "address", "javascript:alert(1)"),
          at(6, P::NotWebAddress, "reader", "address", "file:///etc/passwd"),
          at(8, P::BadWebAddress, "translate", "address", "http://")}},
        {"http and https addresses that are not well formed",
         "[mail]\naddress=https://mail.example.org:99999/\n[calendar]\naddress=https://\n"
         "[reader]\naddress=https://feeds "
         "example.org/\nrouting-prefix=https://feeds.example.org:x/\n",
         noChange,
         {at(2, P::BadWebAddress, "mail", "address", "https://mail.example.org:99999/"),
          at(4, P::BadWebAddress, "calendar", "address", "https://"),
          at(6, P::BadWebAddress, "reader", "address", "https://feeds example.org/"),
          at(7, P::BadWebAddress, "reader", "routing-prefix", "https://feeds.example.org:x/")}},
        {"a routing prefix that is no web address leaves the origin's",
         "[reader]\naddress=https://feeds.example.org/r/\nrouting-prefix=feeds\n",
         address(Reader, "https://feeds.example.org/r/", u"https://feeds.example.org/"),
         {at(3, P::NotWebAddress, "reader", "routing-prefix", "feeds")}},
        {"an unknown section is named once and its keys left out",
         "[music]\naddress=https://music.example/\ncaption=乐\n[reader]\ncaption=订阅\n",
         caption(Reader, u"订阅"),
         {at(1, P::UnknownSection, "music")}},
        {"section names are in lower case",
         "[Reader]\ncaption=订阅\n",
         noChange,
         {at(1, P::UnknownSection, "Reader")}},
        {"a setting before any section",
         "caption=邮件\n[mail]\n",
         noChange,
         {at(1, P::OutsideSection, "", "caption")}},
        {"lines that are no settings",
         "[mail]\njust words\n[mail\n=x\n",
         noChange,
         {at(2, P::NotASetting, "", "", "just words"), at(3, P::NotASetting, "", "", "[mail"),
          at(4, P::NotASetting, "", "", "=x")}},
        {"a file not in UTF-8 is left out as a whole",
         "[mail]\ncaption=邮件\n[reader]\ncaption=\xB6\xA9\xD4\xC4\n",
         noChange,
         {at(4, P::NotUtf8)}},
        {"a file of just the size limit is read",
         comments + "\n[mail]\ncaption=邮件\n",
         caption(Mail, u"邮件"),
         {}},
        {"a larger file is left out as a whole",
         QByteArray(ServiceSettingsSizeLimit + 1, '#'),
         noChange,
         {at(0, P::TooLarge, "", "", QString::number(ServiceSettingsSizeLimit))}},
    };
}
} // namespace

TEST(ServiceSettings, EachFileChangesWhatItSaysRightAndNamesWhatItGotWrong) {
    const ServiceRows builtIn = BuiltInServiceTable();
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.file.size(), ServiceSettingsSizeLimit + 1);
        const ServiceSettings settings = parseServiceSettings(c.file, builtIn);
        ServiceRows expected = builtIn;
        c.expected(expected);
        const ServiceRows table = applyServiceSettings(builtIn, settings);
        for (std::size_t row = 0; row < ServiceCount; ++row) {
            SCOPED_TRACE(builtIn[row].settingsSection);
            EXPECT_EQ(table[row].tabCaption, expected[row].tabCaption);
            EXPECT_EQ(table[row].menuCaption, expected[row].menuCaption);
            EXPECT_EQ(table[row].startAddress, expected[row].startAddress);
            EXPECT_EQ(table[row].routingPrefix, expected[row].routingPrefix);
            EXPECT_EQ(table[row].routingOrder, expected[row].routingOrder);
            EXPECT_TRUE(table[row] == expected[row]) << "nothing else changes";
        }
        ASSERT_EQ(settings.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            const SettingsProblem& got = settings.problems[i];
            EXPECT_TRUE(got == c.problems[i])
                << "problem " << i << ": kind " << got.kind << ", line " << got.line << ", ["
                << got.section.toStdString() << "] " << got.key.toStdString() << " \""
                << got.detail.toStdString() << "\"";
        }
    }
}

TEST(ServiceSettings, WhatWasLeftOutIsSaidInOneLineAndInTheBoxWithTheFileAndEachLine) {
    const QString path = QStringLiteral("/home/u/.config/Pelorin/services.conf");
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.what);
        const QString line = settingsProblemsLine(path, c.problems);
        const QString text = settingsProblemsText(path, c.problems);
        if (c.problems.empty()) {
            EXPECT_TRUE(line.isEmpty());
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        EXPECT_TRUE(line.startsWith(QStringLiteral("pelorin: "))) << line.toStdString();
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
        EXPECT_TRUE(line.contains(path)) << line.toStdString();
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        for (const SettingsProblem& problem : c.problems) {
            if (problem.line == 0)
                continue;
            EXPECT_TRUE(line.contains(QStringLiteral("line %1").arg(problem.line)))
                << line.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("第 %1 行").arg(problem.line)))
                << text.toStdString();
            EXPECT_TRUE(line.contains(problem.key)) << line.toStdString();
            EXPECT_TRUE(text.contains(problem.key)) << text.toStdString();
        }
    }
}

TEST(ServiceSettings, AnHttpsAddressThatIsNotWellFormedIsSaidWhatIsWrongWithIt) {
    struct Case {
        const char* address;
        const char* inEnglish;
        const char16_t* inChinese;
    };
    const Case cases[] = {
        {"https://mail.example.org:99999/", "has a port that is not a number from 0 to 65535",
         u"端口不是 0 到 65535 之间的数字"},
        {"https://mail.example.org:abc/", "has a port that is not a number from 0 to 65535",
         u"端口不是 0 到 65535 之间的数字"},
        {"https://", "has no host name", u"缺少主机名"},
        {"http:///inbox", "has no host name", u"缺少主机名"},
        {"https://mail example.org/", "has a host name that is not valid", u"主机名无效"},
        {"https://[::1/", "has a host name that is not valid", u"主机名无效"},
        {"https://mail.example.org/in box", "is not a valid address (Invalid path",
         u"含有地址中不允许的字符“ ”"},
    };
    const QString path = QStringLiteral("services.conf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const ServiceSettings settings = parseServiceSettings(
            QByteArray("[mail]\naddress=") + c.address + "\n", BuiltInServiceTable());
        const QString line = settingsProblemsLine(path, settings.problems);
        const QString text = settingsProblemsText(path, settings.problems);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.inEnglish))) << line.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdU16String(c.inChinese))) << text.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("not an http or https address")))
            << line.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("不是 http 或 https 地址")))
            << text.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("the built-in one kept"))) << line.toStdString();
    }
}

TEST(ServiceSettings, AFileOfManyMistakesNamesTheFirstTenAndCountsTheRest) {
    QByteArray file = "[mail]\n";
    for (int key = 0; key < 50; ++key)
        file += "key" + QByteArray::number(key) + "=x\n";
    const ServiceSettings settings = parseServiceSettings(file, BuiltInServiceTable());
    ASSERT_EQ(settings.problems.size(), 50u);
    const QString path = QStringLiteral("services.conf");
    const QString line = settingsProblemsLine(path, settings.problems);
    const QString text = settingsProblemsText(path, settings.problems);
    EXPECT_TRUE(line.contains(QStringLiteral("line 11: ")) && !line.contains("line 12: "))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("; and 40 more"))) << line.toStdString();
    EXPECT_EQ(text.count(u'\n'), 12) << text.toStdString(); // a head, ten, the count, a tail
    EXPECT_TRUE(text.contains(QStringLiteral("第 11 行")) && !text.contains("第 12 行"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("另有 40 处"))) << text.toStdString();
}

TEST(ServiceSettings, TheTableIsChosenBeforeItIsReadOrNotAtAll) {
    const ServiceRows& table = ServiceTable();
    EXPECT_THROW(UseServiceTable(BuiltInServiceTable()), std::logic_error);
    EXPECT_EQ(&ServiceTable(), &table);
}
