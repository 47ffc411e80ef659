#pragma once

class QWebEngineDownloadRequest;

// A download the user said where to save that then ends without its file (the folder cannot
// be written, the disk is full, the name is too long, the network or the server failed) is
// told to the user in a message naming the file and why: the engine says nothing.
void noticeDownloadFailure(QWebEngineDownloadRequest& download);
