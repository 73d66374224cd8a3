#pragma once

#include <QString>

// What --help prints; the lists it names come from their descriptions.
QString helpText();
