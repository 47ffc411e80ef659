#pragma once

class QWebEnginePage;
class QWebEngineProfile;
class WebContext;

// Answers at once everything a page asks the user to allow, so that no page waits forever for
// a question nobody shows: notifications are granted to the context's notifying hosts before
// they ask, and denied to every other site; location, camera, microphone,
// screen capture and mouse lock are denied; full screen, protocol handlers and file-system
// access are refused.
void answerPermissionRequests(QWebEnginePage& page, const WebContext& context);

// Makes the profile keep the answers for the run only, on every engine version.
void keepPermissionsForTheRun(QWebEngineProfile& profile);
