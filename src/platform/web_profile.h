#pragma once

class QWebEngineProfile;

// The one persistent browser profile the pages share, so that cookies and storage outlive a
// run (Qt's default profile is off the record). It must be released after the last page.
namespace WebProfile {
QWebEngineProfile* shared();
void release();
} // namespace WebProfile
