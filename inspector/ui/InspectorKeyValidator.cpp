#include "inspector/ui/InspectorKeyValidator.h"

#include "foundation/CharacterFilters.h"

#include <QLineEdit>

#include <limits>

InspectorKeyValidator::InspectorKeyValidator(QLineEdit* edit, KeyFilterProcPtr filter, int32_t maximum)
    : QValidator(edit), mEdit(edit), mFilter(filter), mMaximum(maximum), mAccepted(edit->text())
{
    // Every text the field takes, typed or shown, is the base of the next edit.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { mAccepted = text; });
}

int32_t InspectorKeyValidator::CountRefused(const QString& text) const
{
    if (mFilter == nullptr)
        return 0;
    int32_t refused = 0;
    for (const QChar c : text)
        refused += mFilter(c.unicode()) == vexil::kFilterReject ? 1 : 0;
    return refused;
}

QValidator::State InspectorKeyValidator::validate(QString& input, int&) const
{
    // Judged against the text before the edit, so that deleting from a shown value
    // that breaks the rules is always allowed.
    if (CountRefused(input) > CountRefused(mAccepted))
        return Invalid;
    if (mMaximum > 0 && input.size() > mMaximum && input.size() > mAccepted.size())
        return Invalid;
    return Acceptable;
}

void InspectorKeyValidator::Install(QLineEdit* edit, KeyFilterProcPtr filter, int32_t maximum)
{
    if (edit == nullptr)
        return;
    if (InspectorKeyValidator* old = Of(edit)) {
        edit->setValidator(nullptr);
        delete old;
    }
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new InspectorKeyValidator(edit, filter, maximum));
}

InspectorKeyValidator* InspectorKeyValidator::Of(QLineEdit* edit)
{
    return edit != nullptr ? edit->findChild<InspectorKeyValidator*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
