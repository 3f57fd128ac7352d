// Ostrelanalyzer, the analysis program.
#include "analysis/analyzerstartup.h"
#include "analysis/ostrelanalyzermainwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Runs before the window is built, because the window's constructor already reads stored
    // settings and translates its texts.
    AnalyzerStartup::prepareApplication();
    OstrelanalyzerMainWindow window;
    window.show();
    return application.exec();
}
