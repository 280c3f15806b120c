#pragma once
// A file dialog whose save asks, with the program's own question, before the
// chosen name replaces whatever already holds it. Qt's dialog asks only about
// a name that leads to a file, in a box of its own, and replaces a link that
// leads nowhere without a word.

#include <QFileDialog>

class AskingFileDialog : public QFileDialog {
public:
    explicit AskingFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                              const QString& directory = QString(), const QString& filter = QString());

    // Off for a save that updates the file at the name instead of replacing it.
    bool asksBeforeReplacing = true;

protected:
    void accept() override;
    // Whether the one name chosen to save to may be used: nothing holds it,
    // or the user agreed to replace what does. True for anything else.
    bool MayReplaceChosenName() const;
};
