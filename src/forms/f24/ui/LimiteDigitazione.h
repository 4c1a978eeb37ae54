#pragma once
// The maximum length of a text field as a limit on what the user types only.
// QLineEdit::setMaxLength would also cut text set by the program (a stored
// form loaded again, a bank chosen from the register), which must be kept
// whole; this limit refuses typed, pasted or dropped text that would make the
// field longer than its maximum, and leaves setText alone.
class QLineEdit;

namespace LimiteDigitazione
{

// Limits `campo` to `massimo` typed characters (no limit for 0 or less) and
// lifts the toolkit's own maximum, so a text set by the program of any
// length is kept whole.
void applica(QLineEdit* campo, int massimo);

// The limit applied to `campo`, 0 for none.
int massimo(const QLineEdit* campo);

} // namespace LimiteDigitazione
