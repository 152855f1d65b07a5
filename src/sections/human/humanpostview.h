#pragma once

#include "detailview.h"

namespace aldmere {

class DateBox;
class TrainingList;

// Human: a person's post, appointment, history, development and notes, the
// entry's Post row, with the person's training list on the Development tab.
class HumanPostView : public DetailView
{
    Q_OBJECT

public:
    HumanPostView(Session &session, Database &humanDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Human [Post Details]"); }
    static QString titleFor(const QString &name)
    {
        return QStringLiteral("[ Human Post for :- ") + name + QStringLiteral(" ]");
    }
    static QString missingMessage() { return QStringLiteral(" - Human Database Relation Missing"); }

    TrainingList &training() const { return *m_training; }
    DateBox *startDate() const;

    static constexpr int developmentTab = 2;

protected:
    void loaded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TrainingList *m_training;
};

} // namespace aldmere
