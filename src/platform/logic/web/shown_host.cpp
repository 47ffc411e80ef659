#include "web/shown_host.h"

#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <unicode/idna.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

namespace {
const QString acePrefix = QStringLiteral("xn--");

icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// ICU's data and checks, made once; ICU allows a checker set up this way to be used from any
// thread.
class SpoofRules {
public:
    SpoofRules() {
        UErrorCode status = U_ZERO_ERROR;
        m_checker.reset(uspoof_open(&status));
        // One script, or Latin with the scripts written with it (Han and kana, Han and
        // Bopomofo, Han and Hangul, or one other that is neither Cyrillic nor Greek).
        uspoof_setRestrictionLevel(m_checker.get(), USPOOF_MODERATELY_RESTRICTIVE);
        icu::UnicodeSet allowed(*icu::UnicodeSet::fromUSet(uspoof_getRecommendedSet(&status)));
        allowed.addAll(*icu::UnicodeSet::fromUSet(uspoof_getInclusionSet(&status)));
        uspoof_setAllowedUnicodeSet(m_checker.get(), &allowed, &status);
        uspoof_setChecks(m_checker.get(),
                         USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS |
                             USPOOF_CHAR_LIMIT | USPOOF_HIDDEN_OVERLAY | USPOOF_AUX_INFO,
                         &status);
        // Decoded as the browsers' URL parsers do; a label that breaks the rules stays encoded.
        m_idna.reset(icu::IDNA::createUTS46Instance(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_UNICODE, status));
        m_nfd = icu::Normalizer2::getNFDInstance(status);
        // Spelt otherwise by the older IDNA rules, so the same label named two hosts.
        m_deviations.applyPattern(u"[\\u00df\\u03c2\\u200c\\u200d]", status);
        m_nonAsciiLatin.applyPattern(u"[[:Latin:] - [a-zA-Z]]", status);
        m_latinGreekCyrillic.applyPattern(
            u"[[:Latin:][:Greek:][:Cyrillic:][0-9\\u002e_\\u002d][\\u0300-\\u0339]]", status);
        m_latin.applyPattern(u"[:Latin:]", status);
        m_ok = U_SUCCESS(status);
    }

    // The label's Unicode form; nullopt when it does not decode under the rules.
    std::optional<icu::UnicodeString> decoded(const QString& aceLabel) const {
        if (!m_ok)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        icu::IDNAInfo info;
        icu::UnicodeString label;
        m_idna->labelToUnicode(toIcu(aceLabel), label, info, status);
        if (U_FAILURE(status) || info.hasErrors())
            return std::nullopt;
        return label;
    }

    bool readsAsItIs(const icu::UnicodeString& label, bool latinTopLevelDomain) const {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t result = uspoof_check2UnicodeString(m_checker.get(), label, nullptr, &status);
        if (U_FAILURE(status) || (result & USPOOF_ALL_CHECKS) || m_deviations.containsSome(label))
            return false;
        const int32_t level = result & USPOOF_RESTRICTION_LEVEL_MASK;
        if (level == USPOOF_ASCII)
            return true;
        // Latin letters beyond ASCII beside a script other than Greek and Cyrillic: no language
        // writes them together.
        if (m_nonAsciiLatin.containsSome(label) && !m_latinGreekCyrillic.containsAll(label))
            return false;
        // A label wholly in another script whose every letter looks Latin ("аррӏе" in
        // Cyrillic) reads as a Latin name under a Latin top-level domain.
        if (level == USPOOF_SINGLE_SCRIPT_RESTRICTIVE && latinTopLevelDomain &&
            !m_latin.containsSome(label) && isAscii(skeleton(label)))
            return false;
        return true;
    }

    // What the text looks like, accents aside: two texts with the same are taken for each other.
    icu::UnicodeString skeleton(const icu::UnicodeString& text) const {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString decomposed = m_nfd->normalize(text, status);
        icu::UnicodeString bare;
        for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
            const UChar32 c = decomposed.char32At(i);
            if (u_charType(c) != U_NON_SPACING_MARK)
                bare.append(c);
        }
        icu::UnicodeString result;
        uspoof_getSkeletonUnicodeString(m_checker.get(), 0, bare, result, &status);
        return U_SUCCESS(status) ? result : text;
    }

private:
    static bool isAscii(const icu::UnicodeString& text) {
        for (int32_t i = 0; i < text.length(); ++i) {
            if (text.charAt(i) > 0x7F)
                return false;
        }
        return true;
    }

    std::unique_ptr<USpoofChecker, SpoofCheckerClose> m_checker;
    std::unique_ptr<icu::IDNA> m_idna;
    const icu::Normalizer2* m_nfd = nullptr;
    icu::UnicodeSet m_deviations;
    icu::UnicodeSet m_nonAsciiLatin;
    icu::UnicodeSet m_latinGreekCyrillic;
    icu::UnicodeSet m_latin;
    bool m_ok = false;
};

const SpoofRules& spoofRules() {
    static const SpoofRules rules;
    return rules;
}

// Each label of an ASCII host in Unicode where it decodes, as given where it does not.
QStringList unicodeLabels(const QStringList& aceLabels) {
    QStringList labels;
    for (const QString& label : aceLabels) {
        const auto unicode =
            label.startsWith(acePrefix) ? spoofRules().decoded(label) : std::nullopt;
        labels << (unicode ? fromIcu(*unicode) : label);
    }
    return labels;
}

// The host's ends of two labels or more ("google.com", "accounts.google.com").
QStringList siteEnds(const QStringList& labels) {
    QStringList ends;
    for (qsizetype first = labels.size() - 2; first >= 0; --first)
        ends << labels.mid(first).join(u'.');
    return ends;
}

bool looksLikeAnOwnHost(const QStringList& labels, const QStringList& ownHosts) {
    const SpoofRules& rules = spoofRules();
    for (const QString& own : ownHosts) {
        const QString ace = QString::fromLatin1(QUrl::toAce(own));
        for (const QString& ownEnd : siteEnds(unicodeLabels(ace.split(u'.')))) {
            const icu::UnicodeString ownLook = rules.skeleton(toIcu(ownEnd));
            for (const QString& end : siteEnds(labels)) {
                if (end != ownEnd && rules.skeleton(toIcu(end)) == ownLook)
                    return true;
            }
        }
    }
    return false;
}
} // namespace

QString shownHost(const QString& host, const QStringList& ownHosts) {
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    const QStringList aceLabels = ace.split(u'.');
    const bool encoded = std::any_of(aceLabels.begin(), aceLabels.end(), [](const QString& label) {
        return label.startsWith(acePrefix);
    });
    if (ace.isEmpty() || !encoded)
        return host;
    const QStringList labels = unicodeLabels(aceLabels);
    if (looksLikeAnOwnHost(labels, ownHosts))
        return ace;
    const bool latinTopLevelDomain = !aceLabels.last().startsWith(acePrefix);
    QStringList shown;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const bool decoded = labels[i] != aceLabels[i];
        shown << (decoded && spoofRules().readsAsItIs(toIcu(labels[i]), latinTopLevelDomain)
                      ? labels[i]
                      : aceLabels[i]);
    }
    return shown.join(u'.');
}
