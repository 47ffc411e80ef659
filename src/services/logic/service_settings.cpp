#include "service_settings.h"

#include <QStringDecoder>
#include <QUrl>

namespace {
const QString CaptionKey = QStringLiteral("caption");
const QString AddressKey = QStringLiteral("address");
const QString RoutingPrefixKey = QStringLiteral("routing-prefix");

// The row of the service whose section this is, or -1.
int rowOfSection(const QString& section, const ServiceRows& services) {
    for (std::size_t row = 0; row < services.size(); ++row) {
        if (section == QString::fromStdString(services[row].settingsSection))
            return static_cast<int>(row);
    }
    return -1;
}

// The first line that is not UTF-8, or 0 when all are.
int firstLineNotUtf8(QByteArrayView bytes) {
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n') {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = decoder.decode(bytes.sliced(lineStart, i - lineStart));
            if (decoder.hasError())
                return line;
            ++line;
            lineStart = i + 1;
        }
    }
    return 0;
}

QString withoutQuotes(const QString& value) {
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.sliced(1, value.size() - 2);
    return value;
}

// QUrl names no error by a code, only in English text: "Invalid port or port number out of
// range; source was …".
AddressFault faultOfInvalid(const QUrl& url) {
    const QString reason = url.errorString().section(u';', 0, 0);
    if (reason.contains(QLatin1String("port"), Qt::CaseInsensitive))
        return {AddressFault::BadPort, {}, reason};
    if (reason.contains(QLatin1String("host"), Qt::CaseInsensitive) ||
        reason.contains(QLatin1String("IPv")))
        return {AddressFault::BadHost, {}, reason};
    const qsizetype quote = reason.indexOf(QLatin1String("character '"));
    const QString character =
        quote < 0 ? QString() : reason.sliced(quote + 11).section(u'\'', 0, 0);
    return {AddressFault::BadCharacter, character, reason};
}

class Parser {
public:
    Parser(const ServiceRows& services, ServiceSettings& settings)
        : m_services(services), m_settings(settings) {}

    void takeLine(int line, QString text) {
        text = text.trimmed();
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
            return;
        if (text.startsWith(u'[') && text.endsWith(u']'))
            return takeSection(line, text.sliced(1, text.size() - 2).trimmed());
        const qsizetype equals = text.indexOf(u'=');
        if (equals <= 0)
            return problem({SettingsProblem::NotASetting, line, {}, {}, text});
        takeSetting(line, text.first(equals).trimmed(),
                    withoutQuotes(text.sliced(equals + 1).trimmed()));
    }

private:
    void takeSection(int line, const QString& section) {
        m_section = section;
        m_row = rowOfSection(section, m_services);
        if (m_row < 0)
            problem({SettingsProblem::UnknownSection, line, section, {}, {}});
    }

    void takeSetting(int line, const QString& key, const QString& value) {
        if (!m_section)
            return problem({SettingsProblem::OutsideSection, line, {}, key, {}});
        if (m_row < 0)
            return; // said once, at its section
        ServiceOverride& service = m_settings.services[static_cast<std::size_t>(m_row)];
        if (key == CaptionKey) {
            if (value.trimmed().isEmpty())
                return problem({SettingsProblem::EmptyCaption, line, *m_section, key, {}});
            service.caption = value;
        } else if (key == AddressKey || key == RoutingPrefixKey) {
            switch (addressFault(value).kind) {
            case AddressFault::None:
                break;
            case AddressFault::NotWeb:
                return problem({SettingsProblem::NotWebAddress, line, *m_section, key, value});
            default:
                return problem({SettingsProblem::BadWebAddress, line, *m_section, key, value});
            }
            (key == AddressKey ? service.address : service.routingPrefix) = value;
        } else {
            problem({SettingsProblem::UnknownKey, line, *m_section, key, {}});
        }
    }

    void problem(SettingsProblem found) { m_settings.problems.push_back(std::move(found)); }

    const ServiceRows& m_services;
    ServiceSettings& m_settings;
    std::optional<QString> m_section;
    int m_row = -1;
};

// The address as the engine gives it back: scheme and host in lower case, escapes made.
QString normalised(const QString& address) {
    return QUrl(address, QUrl::StrictMode).toString(QUrl::FullyEncoded);
}

QString originPrefix(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment)
               .toString(QUrl::FullyEncoded) +
           u'/';
}
} // namespace

AddressFault addressFault(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    // An invalid address keeps the scheme it was read with.
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return {AddressFault::NotWeb, {}, {}};
    if (!url.isValid())
        return faultOfInvalid(url);
    if (url.host().isEmpty())
        return {AddressFault::NoHost, {}, {}};
    return {};
}

ServiceSettings parseServiceSettings(QByteArrayView bytes, const ServiceRows& services) {
    ServiceSettings settings;
    if (bytes.size() > ServiceSettingsSizeLimit) {
        settings.problems.push_back(
            {SettingsProblem::TooLarge, 0, {}, {}, QString::number(ServiceSettingsSizeLimit)});
        return settings;
    }
    if (const int line = firstLineNotUtf8(bytes)) {
        settings.problems.push_back({SettingsProblem::NotUtf8, line, {}, {}, {}});
        return settings;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    Parser parser(services, settings);
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index)
        parser.takeLine(static_cast<int>(index + 1), lines[index]);
    return settings;
}

ServiceRows applyServiceSettings(ServiceRows table, const ServiceSettings& settings) {
    int lastOrder = 0;
    for (const ServiceEntry& entry : table)
        lastOrder = std::max(lastOrder, entry.routingOrder.value_or(0));
    for (std::size_t row = 0; row < table.size(); ++row) {
        ServiceEntry& entry = table[row];
        const ServiceOverride& change = settings.services[row];
        if (change.caption) {
            entry.tabCaption = change.caption->toStdU16String();
            entry.menuCaption = change.caption->toStdString();
        }
        std::optional<QString> prefix = change.routingPrefix;
        if (change.address) {
            const std::string address = normalised(*change.address).toStdString();
            if (address != entry.startAddress && !prefix && entry.routingPrefix)
                prefix = originPrefix(*change.address);
            entry.startAddress = address;
        }
        if (prefix) {
            entry.routingPrefix = normalised(*prefix).toStdU16String();
            if (!entry.routingOrder)
                entry.routingOrder = ++lastOrder;
        }
    }
    return table;
}
