// Ostrel, the acquisition program.
#include "acquisition/ostrelmainwindow.h"
#include "acquisition/ostrelstartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    OstrelStartup::prepareApplication();
    // Declared after application, so it is destroyed first: widgets must not outlive the
    // QApplication.
    OstrelMainWindow window;
    window.show();
    return application.exec();
}
