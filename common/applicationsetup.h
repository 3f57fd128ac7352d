#pragma once

#include <QString>

// Start-up steps shared by both programs: organisation and application names
// (they select the place of the settings store), the version, the meta-type
// QList<QColor> with its stream operators (colour lists in the settings store)
// and the icon resources under ":/main/icons/".
namespace ApplicationSetup {

constexpr const char* organizationName = "DRAVIK";
constexpr const char* organizationDomain = "dravik.example";
constexpr const char* applicationVersion = "1.0.0";

void initApplication(const QString& applicationName);
void registerMetaTypes();

} // namespace ApplicationSetup
