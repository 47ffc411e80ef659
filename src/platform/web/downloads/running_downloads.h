#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

// The downloads of a profile that are under way (paused ones too): the end of the program
// cancels them and deletes what they saved so far.
class RunningDownloads : public QObject {
    Q_OBJECT
public:
    explicit RunningDownloads(QWebEngineProfile& profile);

    int count() const;

private:
    std::vector<QPointer<QWebEngineDownloadRequest>> m_downloads;
};
