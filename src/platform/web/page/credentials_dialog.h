#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What a site or a proxy asking for a login is called in its question.
struct CredentialsRequest {
    bool proxy = false;
    QString host;  // with its port when not the scheme's own
    QString realm; // the server's own words: shown as text, never as markup
};

struct Credentials {
    QString user;
    QString password;
};

using CredentialsAnswer = std::optional<Credentials>;

// Asks for a user name and a password, the password masked, modal to the parent's window;
// nullopt when the user cancels or the program ends meanwhile. answered hears the answer as the
// dialog finishes, while loops run inside the dialog's own are still running.
CredentialsAnswer askForCredentials(QWidget* parent, const CredentialsRequest& request,
                                    const std::function<void(const CredentialsAnswer&)>& answered);
