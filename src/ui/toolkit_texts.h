#pragma once

#include <QTranslator>

// Qt's own texts that the window shows, in Romanian: the call entry's context menu and the folder
// dialog. Qt ships no Romanian translation; any text not listed here stays as Qt has it.
class RomanianToolkitTexts : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char* context, const char* source_text,
                                    const char* disambiguation, int n) const override;
};
