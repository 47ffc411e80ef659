#pragma once

#include "behaviour_environment.h"
#include "components/form_window.h"
#include "components/t_application.h"
#include "fake_service_server.h"
#include "form1.h"
#include "program_log_capture.h"
#include "service_table.h"
#include "tabs/t_nx_page_control.h"
#include "tabs/t_nx_tab_sheet.h"
#include "web/browser/t_embedded_wb.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A fresh main form per test, made the way the program makes it, with the requests of the
// previous tests forgotten.
class FormFixture : public testing::Test {
protected:
    void SetUp() override {
        fakeServer().clearRequests();
        forgetDefaultBrowserCalls();
        Application->OnException = [this](const std::string& message) {
            errors.push_back(message);
        };
        Application->CreateForm(form, webContext());
    }

    void TearDown() override {
        delete form;
        form = nullptr;
        Application->OnException = nullptr;
    }

    static const ServiceEntry& service(size_t row) { return ServiceTable()[row]; }

    int startRequests(size_t row) const {
        const std::string& address = service(row).startAddress;
        return fakeServer().countRequests(hostOf(address), targetOf(address));
    }

    // The browsers need the event loop to run, so this waits by processing events.
    bool waitForStartRequest(size_t row) const {
        return processEventsUntil([&] { return startRequests(row) > 0; });
    }

    // Requests that reached the server for anything but the favicon and page reports.
    std::vector<RecordedRequest> pageRequests() const {
        std::vector<RecordedRequest> pages;
        for (const RecordedRequest& request : fakeServer().requests()) {
            if (request.target != "/favicon.ico" && !request.target.starts_with("/__report"))
                pages.push_back(request);
        }
        return pages;
    }

    // Shows the form as the program does at start and waits until it is on screen.
    void showForm() const {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window().windowHandle()));
    }

    TForm1* form = nullptr;
    std::vector<std::string> errors;
};

// The form shown as the program shows it at start, its mail page loaded: a test's own load
// asked while the first one is still under way can be lost to it (Qt 6.8, a busy core).
class ShownFormFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        const QString loaded = QStringLiteral("load finished: ") +
                               QUrl(QString::fromStdString(service(0).startAddress))
                                   .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)
                                   .toString();
        const qsizetype before = programLogCount(loaded);
        showForm();
        ASSERT_TRUE(waitForStartRequest(0));
        ASSERT_TRUE(programLogs(loaded, std::chrono::seconds(30), before));
    }
};
