#include "service_settings_text.h"

#include "web/shortened_text.h"

#include <QStringList>
#include <algorithm>
#include <cerrno>

namespace {
// A value is quoted only so far, and only so many problems are named: the line and the box are
// to stay readable whatever the file holds.
constexpr qsizetype QuotedLimit = 80;
constexpr std::size_t NamedLimit = 10;

QString quoted(const QString& value) {
    return shortenedText(value, QuotedLimit);
}

bool spoilsTheWholeFile(const SettingsProblem& problem) {
    return problem.line == 0 || problem.kind == SettingsProblem::NotUtf8;
}

QString keptOrIgnoredInEnglish(const SettingsProblem& p) {
    return p.key == u"address" ? QStringLiteral("the built-in one kept")
                               : QStringLiteral("ignored");
}

QString keptOrIgnoredInChinese(const SettingsProblem& p) {
    return p.key == u"address" ? QStringLiteral("沿用内置的地址。") : QStringLiteral("已忽略。");
}

QString addressFaultInEnglish(const AddressFault& fault) {
    switch (fault.kind) {
    case AddressFault::NoHost:
        return QStringLiteral("has no host name");
    case AddressFault::BadPort:
        return QStringLiteral("has a port that is not a number from 0 to 65535");
    case AddressFault::BadHost:
        return QStringLiteral("has a host name that is not valid (%1)").arg(fault.reason);
    default:
        return QStringLiteral("is not a valid address (%1)").arg(fault.reason);
    }
}

QString addressFaultInChinese(const AddressFault& fault) {
    switch (fault.kind) {
    case AddressFault::NoHost:
        return QStringLiteral("缺少主机名");
    case AddressFault::BadPort:
        return QStringLiteral("端口不是 0 到 65535 之间的数字");
    case AddressFault::BadHost:
        return QStringLiteral("主机名无效");
    default:
        return fault.character.isEmpty()
                   ? QStringLiteral("不是有效的地址")
                   : QStringLiteral("含有地址中不允许的字符“%1”").arg(fault.character);
    }
}

QString inEnglish(const SettingsProblem& p) {
    const QString at = QStringLiteral("line %1: ").arg(p.line);
    switch (p.kind) {
    case SettingsProblem::Unreadable:
        return QStringLiteral("cannot be read (%1); the built-in services are used").arg(p.detail);
    case SettingsProblem::TooLarge:
        return QStringLiteral("is larger than %1 bytes, not read; the built-in services are used")
            .arg(p.detail);
    case SettingsProblem::NotUtf8:
        return QStringLiteral("is not UTF-8 (line %1), not read; the built-in services are used")
            .arg(p.line);
    case SettingsProblem::NotASetting:
        return at + QStringLiteral("\"%1\" is neither [section] nor key=value, ignored")
                        .arg(quoted(p.detail));
    case SettingsProblem::OutsideSection:
        return at + QStringLiteral("\"%1\" is before any section, ignored").arg(quoted(p.key));
    case SettingsProblem::UnknownSection:
        return at +
               QStringLiteral("unknown section [%1], ignored with its keys").arg(quoted(p.section));
    case SettingsProblem::UnknownKey:
        return at +
               QStringLiteral("unknown key \"%1\" in [%2], ignored").arg(quoted(p.key), p.section);
    case SettingsProblem::EmptyCaption:
        return at + QStringLiteral("empty caption in [%1], the built-in one kept").arg(p.section);
    case SettingsProblem::NotWebAddress:
        return at + QStringLiteral("%1 \"%2\" in [%3] is not an http or https address, %4")
                        .arg(p.key, quoted(p.detail), p.section, keptOrIgnoredInEnglish(p));
    case SettingsProblem::BadWebAddress:
        return at + QStringLiteral("%1 \"%2\" in [%3] %4, %5")
                        .arg(p.key, quoted(p.detail), p.section,
                             addressFaultInEnglish(addressFault(p.detail)),
                             keptOrIgnoredInEnglish(p));
    }
    return at;
}

QString unreadableInChinese(const SettingsProblem& p) {
    switch (p.error) {
    case 0:
    case EISDIR:
        return QStringLiteral("它不是普通文件");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取它的权限");
    case ELOOP:
        return QStringLiteral("它的符号链接绕成了圈");
    default:
        return QStringLiteral("读取出错：%1").arg(p.detail);
    }
}

QString wholeFileInChinese(const QString& path, const SettingsProblem& p) {
    const QString builtIn = QStringLiteral("五个服务都用内置的设置。");
    switch (p.kind) {
    case SettingsProblem::Unreadable:
        return QStringLiteral("无法读取服务设置文件 %1（%2），").arg(path, unreadableInChinese(p)) +
               builtIn;
    case SettingsProblem::TooLarge:
        return QStringLiteral("服务设置文件 %1 超过 %2 字节，没有读取，").arg(path, p.detail) +
               builtIn;
    default: // NotUtf8
        return QStringLiteral("服务设置文件 %1 的第 %2 行不是 UTF-8 文本，整个文件都没有采用，")
                   .arg(path)
                   .arg(p.line) +
               builtIn;
    }
}

QString lineInChinese(const SettingsProblem& p) {
    const QString at = QStringLiteral("第 %1 行：").arg(p.line);
    switch (p.kind) {
    case SettingsProblem::NotASetting:
        return at + QStringLiteral("“%1”既不是“[节]”也不是“键=值”，已忽略。").arg(quoted(p.detail));
    case SettingsProblem::OutsideSection:
        return at + QStringLiteral("“%1”不在任何节中，已忽略。").arg(quoted(p.key));
    case SettingsProblem::UnknownSection:
        return at + QStringLiteral("没有名为 [%1] 的服务，这一节已忽略（可用的节：[mail]、"
                                   "[calendar]、[reader]、[translate]、[tasks]）。")
                        .arg(quoted(p.section));
    case SettingsProblem::UnknownKey:
        return at + QStringLiteral("[%1] 中没有“%2”这个键，已忽略（可用的键：caption、address、"
                                   "routing-prefix）。")
                        .arg(p.section, quoted(p.key));
    case SettingsProblem::EmptyCaption:
        return at + QStringLiteral("[%1] 的名称（caption）是空的，沿用内置的名称。").arg(p.section);
    case SettingsProblem::NotWebAddress:
        return at + QStringLiteral("[%1] 的 %2“%3”不是 http 或 https 地址，%4")
                        .arg(p.section, p.key, quoted(p.detail), keptOrIgnoredInChinese(p));
    case SettingsProblem::BadWebAddress:
        return at + QStringLiteral("[%1] 的 %2“%3”%4，%5")
                        .arg(p.section, p.key, quoted(p.detail),
                             addressFaultInChinese(addressFault(p.detail)),
                             keptOrIgnoredInChinese(p));
    default:
        return at;
    }
}
} // namespace

QString settingsProblemsLine(const QString& path, const std::vector<SettingsProblem>& problems) {
    if (problems.empty())
        return {};
    QStringList said;
    for (std::size_t i = 0; i < std::min(problems.size(), NamedLimit); ++i)
        said.push_back(inEnglish(problems[i]));
    if (problems.size() > NamedLimit)
        said.push_back(QStringLiteral("and %1 more").arg(problems.size() - NamedLimit));
    if (spoilsTheWholeFile(problems.front()))
        return QStringLiteral("pelorin: %1 %2").arg(path, said.front());
    return QStringLiteral("pelorin: ignored in %1: %2").arg(path, said.join(QStringLiteral("; ")));
}

QString settingsProblemsText(const QString& path, const std::vector<SettingsProblem>& problems) {
    if (problems.empty())
        return {};
    if (spoilsTheWholeFile(problems.front()))
        return wholeFileInChinese(path, problems.front());
    QStringList lines{QStringLiteral("服务设置文件 %1 中以下内容没有采用：").arg(path)};
    for (std::size_t i = 0; i < std::min(problems.size(), NamedLimit); ++i)
        lines.push_back(lineInChinese(problems[i]));
    if (problems.size() > NamedLimit)
        lines.push_back(QStringLiteral("另有 %1 处也没有采用。").arg(problems.size() - NamedLimit));
    lines.push_back(QStringLiteral("其余设置照常生效。"));
    return lines.join(u'\n');
}
