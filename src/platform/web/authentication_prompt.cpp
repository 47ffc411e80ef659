#include "web/authentication_prompt.h"

#include "web/credentials_dialog.h"
#include "web/site_name.h"
#include "web/web_page.h"

#include <QAuthenticator>
#include <QChildEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {
// A page's thirty images behind one login would otherwise raise thirty dialogs. As in Chromium,
// one question is put per host and realm at a time, the other requests of that challenge take
// its answer, and once it is cancelled it is not put again until the page loads another
// document.
class LoginQuestions : public QObject {
public:
    explicit LoginQuestions(WebPage& page) : QObject(&page), m_page(page) {
        connect(&page, &QWebEnginePage::loadStarted, this, [this] {
            m_cancelled.clear();
            m_given.clear();
        });
    }

    ~LoginQuestions() override {
        for (const auto& [key, question] : m_open)
            question->settle(std::nullopt);
    }

    void ask(const QUrl& address, QAuthenticator& authenticator,
             const CredentialsRequest& request) {
        const Key key{request.proxy, request.host, request.realm};
        if (m_cancelled.contains(key))
            return fill(authenticator, std::nullopt);
        if (const auto open = m_open.find(key); open != m_open.end() && open->second->dialog) {
            const std::shared_ptr<Question> question = open->second;
            return fill(authenticator, question->wait());
        }
        // The engine asks for each request that met the challenge, one after the other. An
        // address asking again after it was given the answer was refused it: the user is asked.
        if (const auto given = m_given.find(key); given != m_given.end()) {
            if (given->second.addresses.insert(address).second)
                return fill(authenticator, given->second.credentials);
            m_given.erase(given);
        }
        auto question = std::make_shared<Question>();
        m_open[key] = question;
        QPointer<LoginQuestions> alive(this);
        const std::optional<Credentials> answer = putQuestion(*question, request);
        question->settle(answer);
        if (alive) {
            m_open.erase(key);
            if (answer)
                m_given[key] = {*answer, {address}};
            else
                m_cancelled.insert(key);
        }
        fill(authenticator, answer);
    }

private:
    using Key = std::tuple<bool, QString, QString>;

    struct Given {
        Credentials credentials;
        std::set<QUrl> addresses;
    };

    // The requests that came while its dialog was open wait for its answer in event loops of
    // their own, each inside the dialog's: they hear it when the dialog finishes, before its
    // own loop can end.
    struct Question {
        QPointer<QDialog> dialog;
        bool settled = false;
        std::optional<Credentials> answer;
        std::vector<QEventLoop*> waiting;

        std::optional<Credentials> wait() {
            QEventLoop loop;
            waiting.push_back(&loop);
            if (!settled)
                loop.exec();
            std::erase(waiting, &loop);
            return answer;
        }

        void settle(std::optional<Credentials> given) {
            if (settled)
                return;
            settled = true;
            answer = std::move(given);
            for (QEventLoop* loop : waiting)
                loop->quit();
        }
    };

    // Catches the dialog askForCredentials makes over the window, to learn its answer as soon
    // as it is given. Polished, at its show, it is whole; when added it is not a QDialog yet.
    class DialogCatcher : public QObject {
    public:
        DialogCatcher(QWidget* window, Question& question) : m_question(question) {
            if (window)
                window->installEventFilter(this);
        }

        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::ChildPolished || m_question.dialog)
                return false;
            auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
            if (!dialog)
                return false;
            m_question.dialog = dialog;
            Question* question = &m_question;
            connect(dialog, &QDialog::finished, dialog, [question, dialog](int result) {
                auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("user"));
                auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
                if (result == QDialog::Accepted && user && password)
                    question->settle(Credentials{user->text(), password->text()});
                else
                    question->settle(std::nullopt);
            });
            return false;
        }

    private:
        Question& m_question;
    };

    std::optional<Credentials> putQuestion(Question& question, const CredentialsRequest& request) {
        if (m_page.dialogs().beforeShowing)
            m_page.dialogs().beforeShowing();
        QWidget* view = QWebEngineView::forPage(&m_page);
        QWidget* window = view ? view->window() : nullptr;
        DialogCatcher catcher(window, question);
        return askForCredentials(window, request);
    }

    static void fill(QAuthenticator& authenticator, const std::optional<Credentials>& answer) {
        if (!answer) {
            // A null authenticator is what makes the engine give up and show the response.
            authenticator = QAuthenticator();
            return;
        }
        authenticator.setUser(answer->user);
        authenticator.setPassword(answer->password);
    }

    WebPage& m_page;
    std::map<Key, std::shared_ptr<Question>> m_open;
    std::map<Key, Given> m_given;
    std::set<Key> m_cancelled;
};
} // namespace

void askForLogins(WebPage& page) {
    auto* questions = new LoginQuestions(page);
    QObject::connect(&page, &QWebEnginePage::authenticationRequired, questions,
                     [questions](const QUrl& address, QAuthenticator* authenticator) {
                         questions->ask(address, *authenticator,
                                        {false, siteName(address), authenticator->realm()});
                     });
    QObject::connect(
        &page, &QWebEnginePage::proxyAuthenticationRequired, questions,
        [questions](const QUrl& address, QAuthenticator* authenticator, const QString& proxy) {
            questions->ask(address, *authenticator, {true, proxy, authenticator->realm()});
        });
}
