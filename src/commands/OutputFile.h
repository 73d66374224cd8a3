#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes (exports, CSV of a batch). Names go to the system as the user gave
// them (excel::encodeFileName), also when they are not valid UTF-8.

// Makes the folder and its parents; true when it exists afterwards.
bool makeFolder(const QString& folder);

// The path with every link resolved, empty when it does not exist.
QString canonicalPath(const QString& path);

// Writes the file whole or not at all: into a new temporary file beside it, then renamed over it.
// An existing link (or anything but a regular file) at path is refused, so nothing outside the
// folder is ever written through a link planted in it. False and *failure (German) when refused
// or failed.
bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* failure);

// Removes the regular file at path; a link there stays.
void removeOutputFile(const QString& path);
