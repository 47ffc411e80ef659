#pragma once

class WebPage;

// A site's HTTP login (401) and a proxy's (407) asked of the user in the program's dialog over
// the page; on cancel the engine shows the server's own page for the refusal.
void askForLogins(WebPage& page);
