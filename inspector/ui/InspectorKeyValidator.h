#pragma once
// The key filter and maximum length of an inspector field, applied to typing and to
// pastes alike: an edit that adds a refused character, or that grows the text beyond
// the maximum, is refused whole. Texts the program shows are never cut: a shown value
// longer than the maximum stays as it is and may still be shortened by the user.

#include "foundation/MacTypes.h"
#include "ui/TextInputRules.h"

#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;

class InspectorKeyValidator : public QValidator
{
    Q_OBJECT

public:
    // filter: null accepts every character; maximum in UTF-16 units, 0 for none.
    InspectorKeyValidator(QLineEdit* edit, KeyFilterProcPtr filter, int32_t maximum);

    State validate(QString& input, int& position) const override;
    // Called before the program shows text: whatever it is, the field takes it as
    // valid, so that the next edit is judged against it.
    void TakeShownText(const QString& text) { mAccepted = text; }

    // Installs a validator on edit (replacing one installed before) and lifts the
    // field's own length limit, which would cut shown values.
    static void Install(QLineEdit* edit, KeyFilterProcPtr filter, int32_t maximum);
    // The validator installed on edit; null when none.
    static InspectorKeyValidator* Of(QLineEdit* edit);

private:
    int32_t CountRefused(const QString& text) const;

    QPointer<QLineEdit> mEdit;
    KeyFilterProcPtr mFilter;
    int32_t mMaximum;
    QString mAccepted;   // the text before the edit being validated
};
