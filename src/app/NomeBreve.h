#pragma once
// A file's name or path as a message shows it. A name holds no blank where
// the message box could wrap it: a very long one would push the rest of the
// message (the reason) past the box's edge.
#include <QString>

// `nome` itself when it has at most `massimo` characters; otherwise its
// start and its end with "…" between them, `massimo` characters in all (a
// character outside the basic plane is never split).
QString nomeBreve(const QString& nome, qsizetype massimo = 60);
