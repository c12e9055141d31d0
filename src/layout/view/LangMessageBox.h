#pragma once
// A message given in the three languages at once: the box shows the one of the running
// language (theApp.m_language) in a plain box with an OK button.
#include <QString>

// 1: the simplified Chinese text, 2: the traditional Chinese text, anything else the English.
const QString& LangText(int language, const QString& simplified, const QString& traditional, const QString& english);
void LangMessageBox(const QString& simplified, const QString& traditional, const QString& english);
