// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a tree file as the nodes the tree reader makes of them, in
// file order (pre-order), each with its level: the indentation is the run of
// leading TABs and spaces; the first line is a root whatever its indentation;
// every later line takes its indentation as its level, which may lie at most
// one level below the node before it. The tree view's reader, the command
// line's search and the export all place nodes by these rules.

#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

namespace TreeLines {

struct Node {
    int level;
    const char *text; // the line after its indentation, pointing into the file's bytes
    qsizetype length;
    QByteArray copy() const { return QByteArray(text, length); }
};

class Walker {
public:
    Walker(const char *data, qsizetype size) : m_lines(data, size) {}
    explicit Walker(const QByteArray &data) : m_lines(data) {}

    bool atEnd() const { return m_lines.atEnd(); }
    const char *position() const { return m_lines.position(); } // where the next line begins

    // The next line's node; call only when !atEnd(). A jump of two or more
    // levels fails with "Invalid level (%d) for item "%s"" (the indentation
    // and the text), which carries its line for the reader that names the
    // file; the nodes before it have been delivered.
    Node next()
    {
        const char *line = m_lines.position();
        const qsizetype length = m_lines.skip();
        ++m_line;
        qsizetype indent = 0;
        while (indent < length && (line[indent] == '\t' || line[indent] == ' '))
            ++indent;
        Node node{0, line + indent, length - indent};
        if (m_first) {
            m_first = false;
        } else {
            if (indent > m_level + 1)
                throw PlytomirError(QStringLiteral("Invalid level (%1) for item \"%2\"")
                                        .arg(indent)
                                        .arg(cp1250::toUnicode(node.copy())))
                    .atLine(m_line);
            node.level = int(indent);
        }
        m_level = node.level;
        return node;
    }

private:
    LineFile::Reader m_lines;
    bool m_first = true;
    int m_level = 0;
    qsizetype m_line = 0; // the lines delivered
};

} // namespace TreeLines
