/*
 * Routes message boxes through answer(), which logs the prompt and takes the reply from a queue
 * or, once that is empty, from a default that can change mid-test.
 */
#include "scriptedprompter.h"

#include <QStringList>

ScriptedPrompter::ScriptedPrompter(QMessageBox::StandardButton defaultAnswer)
    : m_default(defaultAnswer)
{
    m_previous = Prompter::setHook([this](const Prompter::Prompt &prompt) { return answer(prompt); });
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Puts back the hook saved by the constructor, so nested instances must go in reverse order of
    // creation.
    Prompter::setHook(std::move(m_previous));
}

void ScriptedPrompter::enqueue(QMessageBox::StandardButton answer)
{
    m_answers.enqueue(answer);
}

void ScriptedPrompter::setDefaultAnswer(QMessageBox::StandardButton answer)
{
    m_default = answer;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Prompter::Prompt &p : m_prompts)
        out << p.text;
    return out;
}

QMessageBox::StandardButton ScriptedPrompter::answer(const Prompter::Prompt &prompt)
{
    m_prompts.append(prompt);
    return m_answers.isEmpty() ? m_default : m_answers.dequeue();
}
