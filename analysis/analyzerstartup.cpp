/*
 * Starts the analysis program's set-up by handing its name to ApplicationSetup::initApplication.
 */
#include "analysis/analyzerstartup.h"

#include "common/applicationsetup.h"

#include <QString>

namespace AnalyzerStartup {

void prepareApplication()
{
    ApplicationSetup::initApplication(QString::fromLatin1(applicationName));
}

} // namespace AnalyzerStartup
