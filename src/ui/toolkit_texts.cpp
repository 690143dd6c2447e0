/*
 * Gives some of Qt's own texts Romanian words by looking up each text Qt asks for in a fixed
 * table, keyed by the asking class's name and the exact English source text. translate scans the
 * table from the top and returns the first entry whose context and English both match; otherwise
 * it returns an empty QString, which QCoreApplication::translate takes as no translation before
 * trying other translators or keeping the source text. isEmpty is overridden to report false, so
 * Qt consults this translator even though it loads no file.
 */
#include "ui/toolkit_texts.h"

#include <string_view>

namespace {

// context and english are compared byte for byte with what Qt passes, and romanian views a UTF-16
// literal, so the whole table can be constexpr.
struct Text {
    std::string_view context;
    std::string_view english;
    QStringView romanian;
};

// Each text as Qt asks for it: the class that shows it and its English words, "&" included.
constexpr Text kTexts[] = {
    {.context = "QLineEdit", .english = "&Undo", .romanian = u"&Anulează"},
    {.context = "QLineEdit", .english = "&Redo", .romanian = u"&Refă"},
    {.context = "QLineEdit", .english = "Cu&t", .romanian = u"&Taie"},
    {.context = "QLineEdit", .english = "&Copy", .romanian = u"&Copiază"},
    {.context = "QLineEdit", .english = "&Paste", .romanian = u"&Lipește"},
    {.context = "QLineEdit", .english = "Delete", .romanian = u"Șterge"},
    {.context = "QLineEdit", .english = "Select All", .romanian = u"Selectează tot"},
    {.context = "QFileDialog", .english = "Look in:", .romanian = u"Caută în:"},
    {.context = "QFileDialog", .english = "Directory:", .romanian = u"Dosar:"},
    {.context = "QFileDialog", .english = "Files of type:", .romanian = u"Tip:"},
    {.context = "QFileDialog", .english = "Directories", .romanian = u"Dosare"},
    {.context = "QFileDialog", .english = "&Choose", .romanian = u"&Alege"},
    {.context = "QFileDialog", .english = "Back", .romanian = u"Înapoi"},
    {.context = "QFileDialog", .english = "Go back", .romanian = u"Înapoi"},
    {.context = "QFileDialog", .english = "Forward", .romanian = u"Înainte"},
    {.context = "QFileDialog", .english = "Go forward", .romanian = u"Înainte"},
    {.context = "QFileDialog", .english = "Parent Directory", .romanian = u"Dosarul de deasupra"},
    {.context = "QFileDialog",
     .english = "Go to the parent directory",
     .romanian = u"Mergi în dosarul de deasupra"},
    {.context = "QFileDialog", .english = "Create New Folder", .romanian = u"Dosar nou"},
    {.context = "QFileDialog",
     .english = "Create a New Folder",
     .romanian = u"Creează un dosar nou"},
    {.context = "QFileDialog", .english = "&New Folder", .romanian = u"Dosar &nou"},
    {.context = "QFileDialog", .english = "New Folder", .romanian = u"Dosar nou"},
    {.context = "QFileDialog", .english = "List View", .romanian = u"Listă"},
    {.context = "QFileDialog",
     .english = "Change to list view mode",
     .romanian = u"Arată ca listă"},
    {.context = "QFileDialog", .english = "Detail View", .romanian = u"Detalii"},
    {.context = "QFileDialog",
     .english = "Change to detail view mode",
     .romanian = u"Arată cu detalii"},
    {.context = "QFileDialog", .english = "&Rename", .romanian = u"&Redenumește"},
    {.context = "QFileDialog", .english = "&Delete", .romanian = u"Ș&terge"},
    {.context = "QFileDialog",
     .english = "Show &hidden files",
     .romanian = u"Arată fișierele &ascunse"},
    {.context = "QFileDialog", .english = "Sidebar", .romanian = u"Locuri"},
    {.context = "QFileDialog", .english = "List of places and bookmarks", .romanian = u"Locuri"},
    {.context = "QFileDialog", .english = "Files", .romanian = u"Fișiere"},
    {.context = "QFileSystemModel", .english = "Name", .romanian = u"Nume"},
    {.context = "QFileSystemModel", .english = "Size", .romanian = u"Mărime"},
    {.context = "QFileSystemModel", .english = "Type", .romanian = u"Tip"},
    {.context = "QFileSystemModel", .english = "Date Modified", .romanian = u"Modificat"},
    {.context = "QFileSystemModel", .english = "Computer", .romanian = u"Calculator"},
    {.context = "QAbstractFileIconProvider", .english = "Folder", .romanian = u"Dosar"},
    {.context = "QAbstractFileIconProvider", .english = "Drive", .romanian = u"Disc"},
    {.context = "QPlatformTheme", .english = "Cancel", .romanian = u"Renunță"},
    {.context = "QPlatformTheme", .english = "Open", .romanian = u"Deschide"},
};

}  // namespace

// The disambiguation and count are ignored, so one entry answers a text in every plural form and
// every disambiguation; different English texts may share one Romanian answer, as "Back" and "Go
// back" both give "Înapoi".
QString RomanianToolkitTexts::translate(const char* context, const char* source_text,
                                        const char* /*disambiguation*/, int /*n*/) const {
    // Returns before comparing, since a string_view cannot be built from a null pointer.
    if (context == nullptr || source_text == nullptr) {
        return {};
    }
    for (const Text& text : kTexts) {
        // The match is exact and case-sensitive, so "&Delete" and "Delete" need entries of their
        // own, and "Cu&t" must keep its "&" where Qt has it.
        if (text.context == context && text.english == source_text) {
            // Copies the view into a new QString that the caller owns.
            return text.romanian.toString();
        }
    }
    // An empty result leaves the text as Qt has it.
    return {};
}
