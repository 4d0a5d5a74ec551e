#ifndef SCRIPTEDPROMPTER_H
#define SCRIPTEDPROMPTER_H

#include "prompter.h"

#include <QList>
#include <QQueue>

// Answers every message box while it lives, without showing one: the queued
// answers first, then the default answer. Records every prompt. Restores the
// previous hook when destroyed.
//
//     ScriptedPrompter prompter(QMessageBox::Yes);
//     prompter.enqueue(QMessageBox::No);
//     ... code under test ...
//     QCOMPARE(prompter.prompts().size(), 2);
class ScriptedPrompter
{
public:
    explicit ScriptedPrompter(QMessageBox::StandardButton defaultAnswer = QMessageBox::Ok);
    ~ScriptedPrompter();
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    void enqueue(QMessageBox::StandardButton answer);
    void setDefaultAnswer(QMessageBox::StandardButton answer);

    const QList<Prompter::Prompt> &prompts() const { return m_prompts; }
    // Texts of all prompts, in order; handy for QCOMPARE.
    QStringList texts() const;
    void clear() { m_prompts.clear(); }

private:
    QMessageBox::StandardButton answer(const Prompter::Prompt &prompt);

    QQueue<QMessageBox::StandardButton> m_answers;
    QMessageBox::StandardButton m_default;
    QList<Prompter::Prompt> m_prompts;
    Prompter::Hook m_previous;
};

#endif // SCRIPTEDPROMPTER_H
