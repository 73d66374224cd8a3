#pragma once

#include "FormatCausedDifferences.h"
#include "InventoryDiff.h"

#include <QByteArray>
#include <QString>

namespace diff {

// The differences as German text for a reader, one line each, under the list's title; the last
// line sums them up, or says there are none.
QByteArray differencesText(const Differences& differences, const QString& oldFile,
                           const QString& newFile);

// The same as JSON: {"old", "new", "differences": n, "lists": {key: {"added": [{"key": {...},
// "row": {...}}], "removed": [...], "changed": [{"key": {...}, "cells": [{"column", "old",
// "new"}]}]}}, "protocol": [{"sheet", "count", "old", "new"}]}; only lists with differences.
QByteArray differencesJson(const Differences& differences, const QString& oldFile,
                           const QString& newFile);

// The same with the differences the formats cause apart: text in a section "Durch die
// Dateiformate bedingt:" after the rest, each with a line "Grund: …"; JSON under "formats"
// ({"differences": n, "lists", "protocol"}, each difference with its "reason"), while
// "differences", "lists" and "protocol" hold the rest.
QByteArray differencesText(const SeparatedDifferences& separated, const QString& oldFile,
                           const QString& newFile);
QByteArray differencesJson(const SeparatedDifferences& separated, const QString& oldFile,
                           const QString& newFile);

} // namespace diff
