#pragma once

#include <QString>
#include <QStringList>

// The user agents the pages go out with, made from the engine's own.
namespace UserAgentStrings {
// The engine's user agent without its "QtWebEngine/x.y.z " token: the services then see the
// Chromium the engine is, as from a browser of that version, not an embedded engine.
QString withoutEngineToken(const QString& engineUserAgent);

// A current Firefox on the engine's platform, for the sign-in host: Google's sign-in turns
// away embedded engines, and Firefox is what the Qt WebEngine browsers found it lets in.
QString firefox(const QString& engineUserAgent);

// Script for the main world at document creation that makes navigator say the Firefox of
// firefox(engineUserAgent) on documents of the given hosts, and drops navigator.userAgentData,
// which no Firefox has: the page's own checks then agree with the request's header.
QString navigatorAsFirefoxScript(const QString& engineUserAgent, const QStringList& hosts);
} // namespace UserAgentStrings
