#include "web/profile/program_resource_filter.h"

void ProgramResourceFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0)
        info.block(true);
}
