#pragma once

#include <QString>

namespace lo {

// The installation's version ("7.4") from its main configuration layer beside program/; empty
// when it cannot be read.
QString installedVersion(const QString& program);

// The installation's full release ("7.4.7.2", as its About box shows it), or installedVersion
// when the layer names none.
QString installedRelease(const QString& program);

// LibreOffice runs its graphics self-tests (about four seconds of CPU) at every start until the
// profile records that this version has started before; only a shown document window records it,
// so a headless engine would pay them every time. Records the installed version in the private
// profile's settings when they lack it. Does nothing while the profile does not exist yet (the
// first start makes it) or when the version cannot be read; a failed write only costs the time.
void recordOfficeVersion(const QString& program, const QString& profileDir);

// The engine's own windows (menus, dialogs) speak German like ours when the installation has
// the German language pack. Only the user interface: formatting follows the engine's fixed
// locale, and formulas, format codes and error texts reach us in Excel's English form anyway.
// Does nothing while the profile does not exist yet, without the language pack, or when the
// profile already names a user-interface language.
void chooseGermanInterface(const QString& program, const QString& profileDir);

} // namespace lo
