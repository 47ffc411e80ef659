#include "web/page/authentication_prompt.h"

#include "web/dialogs/site_name.h"
#include "web/page/credentials_dialog.h"
#include "web/page/web_page.h"
#include "web/profile/web_context.h"

#include <QAuthenticator>
#include <QEventLoop>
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
        if (const auto known = knownAnswer(key, address))
            return fill(authenticator, *known);
        // Bringing the page up may run other requests of this challenge, which then ask first.
        if (m_page.dialogs().beforeShowing)
            m_page.dialogs().beforeShowing();
        if (const auto known = knownAnswer(key, address))
            return fill(authenticator, *known);
        auto question = std::make_shared<Question>();
        m_open[key] = question;
        QPointer<LoginQuestions> alive(this);
        QWidget* view = QWebEngineView::forPage(&m_page);
        const CredentialsAnswer answer = askForCredentials(
            view ? view->window() : nullptr, request,
            [question](const CredentialsAnswer& given) { question->settle(given); });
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
        bool settled = false;
        CredentialsAnswer answer;
        std::vector<QEventLoop*> waiting;

        CredentialsAnswer wait() {
            QEventLoop loop;
            waiting.push_back(&loop);
            if (!settled)
                loop.exec();
            std::erase(waiting, &loop);
            return answer;
        }

        void settle(CredentialsAnswer given) {
            if (settled)
                return;
            settled = true;
            answer = std::move(given);
            for (QEventLoop* loop : waiting)
                loop->quit();
        }
    };

    // The answer a request of the challenge gets without a question of its own, if any: none
    // after a cancel, the open question's once it is given, the one given for another address.
    // An address asking again after it was given the answer was refused it: the user is asked.
    std::optional<CredentialsAnswer> knownAnswer(const Key& key, const QUrl& address) {
        if (m_cancelled.contains(key))
            return CredentialsAnswer();
        if (const auto open = m_open.find(key); open != m_open.end()) {
            const std::shared_ptr<Question> question = open->second;
            return question->wait();
        }
        if (const auto given = m_given.find(key); given != m_given.end()) {
            if (given->second.addresses.insert(address).second)
                return given->second.credentials;
            m_given.erase(given);
        }
        return std::nullopt;
    }

    static void fill(QAuthenticator& authenticator, const CredentialsAnswer& answer) {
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
    QObject::connect(
        &page, &QWebEnginePage::authenticationRequired, questions,
        [questions, &context = page.context()](const QUrl& address, QAuthenticator* authenticator) {
            questions->ask(
                address, *authenticator,
                {false, siteName(address, context.sessionHosts()), authenticator->realm()});
        });
    QObject::connect(
        &page, &QWebEnginePage::proxyAuthenticationRequired, questions,
        [questions](const QUrl& address, QAuthenticator* authenticator, const QString& proxy) {
            questions->ask(address, *authenticator, {true, proxy, authenticator->realm()});
        });
}
