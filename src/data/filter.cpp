#include "data/filter.h"

#include "data/tablesql.h"

namespace crx {
namespace {

// Each level of nesting (a parenthesis, NOT, a minus sign, UPPER) is a level of the SQL that
// SQLite parses on a stack of its own, which overflows at about 45 levels of NOT or minus: past
// this limit the expression is refused here, with its position, before SQLite sees it.
constexpr int MaxNesting = 20;
// Each value is a parameter of the statement, and SQLite takes at most 32766 of them.
constexpr std::size_t MaxValues = 10000;
// SQLite builds a run of arithmetic as a tree as deep as the run is long, and refuses a tree
// deeper than 1000: however the operators of an expression nest, they nest no deeper than
// there are of them.
constexpr int MaxArithmetic = 100;

struct Token {
    enum Kind { End, Name, Number, Text, Op, LParen, RParen } kind = End;
    QString text;
    int pos = 0;
};

class Parser
{
public:
    Parser(const QString &source, const ColumnResolver &columns, const QHash<QString, QVariant> &bound)
        : src_(source), columns_(columns)
    {
        for (auto it = bound.begin(); it != bound.end(); ++it)
            bound_.insert(it.key().toUpper(), it.value());
    }

    CompiledFilter run()
    {
        CompiledFilter out;
        advance();
        if (tok_.kind == Token::End) {
            error("the expression is empty");
        } else {
            const Operand top = orExpr();
            out.sql = truth(top);
            out.ranges = top.ranges;
            if (error_.isEmpty() && tok_.kind != Token::End)
                error("unexpected \"" + tok_.text + "\"");
        }
        out.ok = error_.isEmpty();
        out.error = error_;
        out.params = std::move(params_);
        if (!out.ok) {
            out.sql.clear();
            out.ranges.clear();
        }
        return out;
    }

private:
    // A value, or a test already made (bare is false). A value that names a field of a child
    // file carries the opening of the EXISTS that reaches it: the test made of it is wrapped in
    // each, so that it holds when one of the record's children passes.
    struct Operand {
        QString sql;
        bool text = false;
        bool bare = true;
        QStringList through;
        QString literal;      // a text written in the expression (or bound), as compared
        bool isLiteral = false;
        QString prefixColumn; // a column of the file alone: its key column, if it has one
        // Ranges of key columns the test implies, not yet in its SQL: a test joined to others by
        // AND keeps them for the caller; any other use of it writes them into its SQL (settle).
        std::vector<FilterRange> ranges;
    };

    void error(const QString &what)
    {
        if (error_.isEmpty())
            error_ = what + QStringLiteral(" at position %1").arg(tok_.pos + 1);
    }

    bool isKeyword(const char *word) const
    {
        return tok_.kind == Token::Name && tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        while (i_ < src_.size() && src_[i_].isSpace())
            ++i_;
        tok_ = Token{};
        tok_.pos = int(i_);
        if (i_ >= src_.size())
            return;
        const QChar c = src_[i_];
        if (c.isLetter() || c == '_') {
            const qsizetype start = i_;
            while (i_ < src_.size() && (src_[i_].isLetterOrNumber() || src_[i_] == '_' || src_[i_] == ':'))
                ++i_;
            tok_.kind = Token::Name;
            tok_.text = src_.mid(start, i_ - start);
        } else if (c.isDigit() || (c == '.' && i_ + 1 < src_.size() && src_[i_ + 1].isDigit())) {
            const qsizetype start = i_;
            while (i_ < src_.size() && (src_[i_].isDigit() || src_[i_] == '.'))
                ++i_;
            tok_.kind = Token::Number;
            tok_.text = src_.mid(start, i_ - start);
        } else if (c == '\'' || c == '"') {
            ++i_;
            QString text;
            bool closed = false;
            while (i_ < src_.size()) {
                if (src_[i_] == c) {
                    if (i_ + 1 < src_.size() && src_[i_ + 1] == c) {
                        text += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    closed = true;
                    break;
                }
                text += src_[i_++];
            }
            if (!closed)
                error("a quoted text is not closed");
            tok_.kind = Token::Text;
            tok_.text = text;
        } else if (c == '(' || c == ')') {
            ++i_;
            tok_.kind = c == '(' ? Token::LParen : Token::RParen;
            tok_.text = c;
        } else {
            static const char *ops[] = {"<>", "<=", ">=", "=", "<", ">", "-", "+", "*", "/"};
            for (const char *op : ops)
                if (QStringView(src_).mid(i_).startsWith(QLatin1String(op))) {
                    tok_.kind = Token::Op;
                    tok_.text = QLatin1String(op);
                    i_ += tok_.text.size();
                    return;
                }
            tok_.kind = Token::Op;
            tok_.text = c;
            ++i_;
            error("unexpected \"" + QString(c) + "\"");
        }
    }

    QString param(const QVariant &value)
    {
        if (params_.size() == MaxValues)
            error(QStringLiteral("the expression holds more than %1 values").arg(MaxValues));
        params_.push_back(value);
        return QStringLiteral("?");
    }

    // Writes the ranges an operand implies into its SQL. Called as soon as the operand is read,
    // before anything after it is: its values then follow the values already in its SQL.
    void settle(Operand &o)
    {
        for (const FilterRange &r : o.ranges) {
            const QString low = param(r.low);
            const QString high = param(r.high);
            o.sql = "(" + o.sql + " AND " + r.column + " >= " + low + " AND " + r.column + " < " + high + ")";
        }
        o.ranges.clear();
    }

    // One more level of nesting, given back when it goes; false (after the error) past the limit.
    class Nested
    {
    public:
        explicit Nested(Parser &parser) : parser_(parser)
        {
            if (++parser_.depth_ > MaxNesting)
                parser_.error(QStringLiteral("the expression nests deeper than %1 levels of parentheses, NOT, "
                                             "minus signs and UPPER")
                                  .arg(MaxNesting));
        }
        ~Nested() { --parser_.depth_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;
        bool ok() const { return parser_.depth_ <= MaxNesting; }

    private:
        Parser &parser_;
    };

    // A chain of one operator as a balanced tree: its SQL nests log2(n) levels deep however long
    // the chain, where a chain grouped from the left would nest n levels.
    static QString joined(const QStringList &parts, qsizetype from, qsizetype to, const QString &op)
    {
        if (to - from == 1)
            return parts[from];
        const qsizetype middle = from + (to - from) / 2;
        return "(" + joined(parts, from, middle, op) + " " + op + " " + joined(parts, middle, to, op) + ")";
    }

    // The ranges of the tests joined by AND all hold; those of tests joined by OR do not.
    template<typename Next>
    Operand chain(const char *keyword, Next next)
    {
        Operand first = (this->*next)();
        if (!isKeyword(keyword))
            return first;
        const bool conjunction = qstrcmp(keyword, "AND") == 0;
        Operand out;
        QStringList parts;
        const auto add = [&](Operand &part) {
            if (!conjunction)
                settle(part);
            parts << truth(part);
            out.ranges.insert(out.ranges.end(), part.ranges.begin(), part.ranges.end());
        };
        add(first);
        while (error_.isEmpty() && isKeyword(keyword)) {
            advance();
            Operand part = (this->*next)();
            add(part);
        }
        out.sql = joined(parts, 0, parts.size(), QLatin1String(keyword));
        out.bare = false;
        return out;
    }

    Operand orExpr() { return chain("OR", &Parser::andExpr); }
    Operand andExpr() { return chain("AND", &Parser::notExpr); }

    Operand notExpr()
    {
        if (isKeyword("NOT")) {
            const Nested nested(*this);
            if (!nested.ok())
                return {};
            advance();
            Operand inner = notExpr();
            settle(inner);
            Operand out;
            out.sql = "(NOT " + truth(inner) + ")";
            out.bare = false;
            return out;
        }
        return test();
    }

    // A test made of these operands, inside the EXISTS of each child file they name.
    static Operand made(const QString &test, const std::initializer_list<const Operand *> operands)
    {
        QStringList through;
        for (const Operand *o : operands)
            for (const QString &t : o->through)
                if (!through.contains(t))
                    through << t;
        Operand out;
        out.sql = test;
        for (const QString &t : through)
            out.sql = "(" + t + " AND " + out.sql + "))";
        out.bare = false;
        return out;
    }

    // What a value alone stands for as a test: IS CHECKED.
    static QString truth(const Operand &o) { return o.bare ? made(checked(o), {&o}).sql : o.sql; }

    static QString checked(const Operand &o)
    {
        return o.text ? "(" + o.sql + " <> '')" : "(" + o.sql + " <> 0)";
    }

    // Optional after BEGINS WITH and CONTAINS: the texts compare with regard to letter case.
    bool matchingCase()
    {
        if (!isKeyword("MATCHING"))
            return false;
        advance();
        if (!isKeyword("CASE")) {
            error("MATCHING must be followed by CASE");
            return false;
        }
        advance();
        return true;
    }

    // The right-hand operand of a test.
    Operand settledSum()
    {
        Operand out = sum();
        settle(out);
        return out;
    }

    Operand test()
    {
        Operand left = sum();
        if (!error_.isEmpty())
            return {};
        if (tok_.kind == Token::Op && QStringList{"=", "<>", "<", ">", "<=", ">="}.contains(tok_.text)) {
            const QString op = tok_.text;
            settle(left);
            advance();
            const Operand right = settledSum();
            return made("(" + left.sql + " " + op + " " + right.sql + ")", {&left, &right});
        }
        const auto found = [&](bool prefix) {
            settle(left);
            const Operand right = settledSum();
            const bool exact = matchingCase();
            const QString in = exact ? left.sql : "crx_upper(" + left.sql + ")";
            const QString what = exact ? right.sql : "crx_upper(" + right.sql + ")";
            Operand out = made("(instr(" + in + ", " + what + (prefix ? ") = 1)" : ") > 0)"), {&left, &right});
            if (prefix)
                prefixRange(left, right, out);
            return out;
        };
        if (isKeyword("BEGINS")) {
            advance();
            if (!isKeyword("WITH")) {
                error("BEGINS must be followed by WITH");
                return {};
            }
            advance();
            return found(true);
        }
        if (isKeyword("CONTAINS")) {
            advance();
            return found(false);
        }
        if (isKeyword("IS")) {
            settle(left);
            advance();
            bool negate = false;
            if (isKeyword("NOT")) {
                negate = true;
                advance();
            }
            if (!isKeyword("CHECKED")) {
                error("IS must be followed by CHECKED or NOT CHECKED");
                return {};
            }
            advance();
            return made(negate ? "(NOT " + checked(left) + ")" : checked(left), {&left});
        }
        return left;
    }

    // A text that begins with a written text lies in a range of its key column (which holds it
    // in upper case, marks left out, first): the range lets SQLite read from the key rather
    // than test every record. The test itself still decides.
    static void prefixRange(const Operand &column, const Operand &prefix, Operand &test)
    {
        if (column.prefixColumn.isEmpty() || !prefix.isLiteral || prefix.literal.isEmpty())
            return;
        const QString low = keyText(prefix.literal).section(QChar(KeySeparator), 0, 0);
        if (low.isEmpty())
            return;
        const QChar last = low.back();
        if (last.isSurrogate() || last.unicode() >= 0xD7FF)
            return;
        test.ranges.push_back({column.prefixColumn, low, low.chopped(1) + QChar(char16_t(last.unicode() + 1))});
    }

    // Arithmetic: * and / before + and -, each run of them from the left. A run is written out
    // flat, as SQLite parses it without nesting.
    Operand sum() { return arithmetic({"+", "-"}, &Parser::product); }
    Operand product() { return arithmetic({"*", "/"}, &Parser::operand); }

    Operand arithmetic(const QStringList &ops, Operand (Parser::*next)())
    {
        Operand out = (this->*next)();
        if (!(tok_.kind == Token::Op && ops.contains(tok_.text)))
            return out;
        settle(out);
        QString sql = out.sql;
        while (error_.isEmpty() && tok_.kind == Token::Op && ops.contains(tok_.text)) {
            if (++arithmetic_ > MaxArithmetic) {
                error(QStringLiteral("the expression holds more than %1 operators of arithmetic").arg(MaxArithmetic));
                break;
            }
            const QString op = tok_.text;
            advance();
            Operand right = (this->*next)();
            settle(right);
            sql += " " + op + " " + right.sql;
            for (const QString &t : right.through)
                if (!out.through.contains(t))
                    out.through << t;
        }
        out.sql = "(" + sql + ")";
        out.text = false;
        out.bare = true;
        out.literal.clear();
        out.isLiteral = false;
        out.prefixColumn.clear();
        return out;
    }

    Operand operand()
    {
        Operand out;
        switch (tok_.kind) {
        case Token::Number: {
            bool ok = false;
            const qlonglong whole = tok_.text.toLongLong(&ok);
            out.sql = param(ok ? QVariant(whole) : QVariant(tok_.text.toDouble()));
            advance();
            return out;
        }
        case Token::Text: {
            QString text = tok_.text;
            while (text.endsWith(' '))
                text.chop(1);
            out.sql = param(text);
            out.text = true;
            out.literal = text;
            out.isLiteral = true;
            advance();
            return out;
        }
        case Token::LParen: {
            const Nested nested(*this);
            if (!nested.ok())
                return out;
            advance();
            out = orExpr();
            if (tok_.kind != Token::RParen)
                error("a closing parenthesis is missing");
            else
                advance();
            return out;
        }
        case Token::Op:
            if (tok_.text == "-") {
                const Nested nested(*this);
                if (!nested.ok())
                    return out;
                advance();
                Operand inner = operand();
                settle(inner);
                out.sql = "(-" + inner.sql + ")";
                out.through = inner.through;
                return out;
            }
            break;
        case Token::Name: {
            const QString name = tok_.text;
            if (name.compare("UPPER", Qt::CaseInsensitive) == 0) {
                const Nested nested(*this);
                if (!nested.ok())
                    return out;
                advance();
                if (tok_.kind != Token::LParen) {
                    error("UPPER must be followed by (");
                    return out;
                }
                advance();
                Operand inner = operand();
                settle(inner);
                if (tok_.kind != Token::RParen) {
                    error("a closing parenthesis is missing");
                    return out;
                }
                advance();
                out.sql = "crx_upper(" + inner.sql + ")";
                out.text = true;
                out.through = inner.through;
                return out;
            }
            for (const char *word : {"AND", "OR", "NOT", "IS", "BEGINS", "WITH", "CONTAINS", "CHECKED", "MATCHING"})
                if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
                    error("a value is missing before \"" + name + "\"");
                    return out;
                }
            const auto boundIt = bound_.constFind(name.toUpper());
            if (boundIt != bound_.constEnd()) {
                QVariant value = *boundIt;
                out.text = value.typeId() == QMetaType::QString;
                if (out.text) {
                    QString text = value.toString();
                    while (text.endsWith(' '))
                        text.chop(1);
                    value = text;
                    out.literal = text;
                    out.isLiteral = true;
                }
                out.sql = param(value);
                advance();
                return out;
            }
            const FilterColumn column = columns_(name);
            if (!column.found) {
                error("unknown name \"" + name + "\"");
                return out;
            }
            out.sql = column.sql;
            out.text = column.text;
            out.prefixColumn = column.keyColumn;
            if (!column.exists.isEmpty())
                out.through << column.exists;
            advance();
            return out;
        }
        default:
            break;
        }
        error(tok_.kind == Token::End ? QStringLiteral("a value is missing at the end")
                                      : "unexpected \"" + tok_.text + "\"");
        return out;
    }

    const QString &src_;
    const ColumnResolver &columns_;
    QHash<QString, QVariant> bound_;
    qsizetype i_ = 0;
    int depth_ = 0;
    int arithmetic_ = 0;
    Token tok_;
    QString error_;
    std::vector<QVariant> params_;
};

} // namespace

CompiledFilter compileFilter(const QString &expression, const ColumnResolver &columns,
                             const QHash<QString, QVariant> &bound)
{
    return Parser(expression, columns, bound).run();
}

} // namespace crx
