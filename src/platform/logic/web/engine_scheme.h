#pragma once

class QString;

// Whether the engine shows addresses of this scheme itself; any other address belongs to
// another program of the desktop (mail, ssh, a chat client …).
bool isEngineScheme(const QString& scheme);
