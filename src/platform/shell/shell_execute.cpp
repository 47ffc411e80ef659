#include "shell/shell_execute.h"

#include "shell/desktop_open.h"

#include <QUrl>
#include <cstring>

int ShellExecuteA(HWND, const char* lpOperation, const char* lpFile, const char*, const char*,
                  int) {
    constexpr int SE_ERR_NOASSOC = 31;
    constexpr int ERROR_FILE_NOT_FOUND = 2;
    if (!lpOperation || std::strcmp(lpOperation, "Open") != 0)
        return SE_ERR_NOASSOC;
    const QUrl url(QString::fromUtf8(lpFile ? lpFile : ""), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return ERROR_FILE_NOT_FOUND;
    return openWithDesktop(url) ? 42 : SE_ERR_NOASSOC;
}
