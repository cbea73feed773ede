// Copyright Quorvane. All rights reserved.
#include "util/value_xml.h"

#include <fmt/xchar.h>

#include <vector>

namespace qv::util {
namespace {

// Builds RDF/XML documents by appending to the caller's wide string, and reads them back by plain
// text search. The writers and XmlFindElement get their tags from the same tag(), so what is
// searched for is spelled exactly as it was written. Text goes out through appendEscaped and comes
// back through appendDecoded, both working from kEntities. The functions keep no state between
// calls, so the order of the appends is the order of the document, and the caller must write each
// end tag itself.
constexpr std::wstring_view kLineEnd = L"\r\n";
constexpr std::wstring_view kCDataOpen = L"<![CDATA[";
constexpr std::wstring_view kCDataClose = L"]]>";
constexpr std::wstring_view kRdfNamespace = L"http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// Writing looks up the entity for a character, reading the character for an entity. Reading knows
// all five, although appendEscaped never writes "&apos;".
constexpr struct {
  wchar_t plain;
  std::wstring_view entity;
} kEntities[] = {
    {L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {L'\'', L"&apos;"},
};

// Element text escapes "&", "<" and ">"; an attribute value in double quotes also '"'.
void appendEscaped(std::wstring& out, std::wstring_view text, bool attribute) {
  // One pass over the source, so the "&" of an entity just written is not escaped again: "a<b"
  // becomes "a&lt;b".
  for (const wchar_t c : text) {
    const bool escaped = c == L'&' || c == L'<' || c == L'>' || (attribute && c == L'"');
    if (!escaped) {
      out.push_back(c);
      continue;
    }
    for (const auto& e : kEntities) {
      if (e.plain == c) out.append(e.entity);
    }
  }
}

void appendDecoded(std::wstring& out, std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    bool decoded = false;
    if (text[i] == L'&') {
      for (const auto& e : kEntities) {
        // substr stops at the end of the text, so a cut "&am" there compares unequal instead of
        // being read past.
        if (text.substr(i, e.entity.size()) == e.entity) {
          out.push_back(e.plain);
          // Stepping over the whole entity keeps its result from being decoded again: "&amp;lt;"
          // gives "&lt;", not "<".
          i += e.entity.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out.push_back(text[i++]);
  }
}

// What the nesting check passes over whole: each from its opening to its closing text.
constexpr struct {
  // No opening here is the start of another, so the order of the rows does not matter.
  std::wstring_view open;
  std::wstring_view close;
} kOpaqueSections[] = {{kCDataOpen, kCDataClose}, {L"<!--", L"-->"}, {L"<?", L"?>"}};

bool isNameEnd(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'/';
}

// Whether every tag of the document is closed and its elements end innermost first.
bool tagsNest(std::wstring_view document) {
  // Names of the elements still open, outermost first, as views into the document.
  std::vector<std::wstring_view> open;
  std::size_t at = document.find(L'<');
  while (at != std::wstring_view::npos) {
    const std::wstring_view rest = document.substr(at);
    std::size_t next = std::wstring_view::npos;
    for (const auto& section : kOpaqueSections) {
      if (!rest.starts_with(section.open)) continue;
      // The search starts behind the opening, so that its own characters cannot serve as the end:
      // "<!-->" is still an open comment.
      const std::size_t close = rest.find(section.close, section.open.size());
      if (close == std::wstring_view::npos) return false;
      next = at + close + section.close.size();
      break;
    }
    if (next == std::wstring_view::npos) {
      // The tag runs to the first ">"; appendEscaped writes that character as an entity in
      // attribute values too.
      const std::size_t end = rest.find(L'>');
      if (end == std::wstring_view::npos) return false;
      const std::wstring_view inside = rest.substr(1, end - 1);
      if (inside.starts_with(L'/')) {
        // The name must match to the character, prefix included; the test for an empty stack has
        // to come before back().
        if (open.empty() || open.back() != inside.substr(1)) return false;
        open.pop_back();
      } else if (!inside.ends_with(L'/')) {
        // Attributes are cut off: from "rdf:Document rdf:about=..." the first 12 characters are
        // kept.
        std::size_t length = 0;
        while (length < inside.size() && !isNameEnd(inside[length])) ++length;
        // Refuses "<>" and "< a>", which have no name directly after the "<".
        if (length == 0) return false;
        open.push_back(inside.substr(0, length));
      }
      next = at + end + 1;
    }
    at = document.find(L'<', next);
  }
  // Names left over are elements that never ended. Text without a single tag passes too, so the
  // caller must test for the document end as well.
  return open.empty();
}

std::wstring tag(std::wstring_view opening, std::wstring_view prefix, std::wstring_view name) {
  std::wstring out(opening);
  XmlAppendQualifiedName(out, prefix, name);
  out.push_back(L'>');
  return out;
}

}  // namespace

void XmlAppendQualifiedName(std::wstring& document, std::wstring_view prefix,
                            std::wstring_view name) {
  if (!prefix.empty()) document.append(prefix).push_back(L':');
  document.append(name);
}

void XmlAppendStartTag(std::wstring& document, std::wstring_view prefix, std::wstring_view name) {
  document.append(tag(L"<", prefix, name));
}

void XmlAppendEndTag(std::wstring& document, std::wstring_view prefix, std::wstring_view name) {
  document.append(tag(L"</", prefix, name));
}

void XmlAppendNumber(std::wstring& document, std::int64_t number) {
  fmt::format_to(std::back_inserter(document), L"{}", number);
}

void XmlAppendTextElement(std::wstring& document, std::wstring_view prefix, std::wstring_view name,
                          std::wstring_view text, bool wrap) {
  XmlAppendStartTag(document, prefix, name);
  // A CDATA section cannot hold its own end, and a "<" inside it would look like a tag
  // to the plain text search; such text is escaped instead.
  const bool cdata = wrap && text.find(L'<') == std::wstring_view::npos &&
                     text.find(kCDataClose) == std::wstring_view::npos;
  if (cdata) {
    // The text goes in raw and XmlStripCData takes it out raw, so "&amp;" in here comes back as
    // the same five characters.
    document.append(kCDataOpen).append(text).append(kCDataClose);
  } else {
    appendEscaped(document, text, false);
  }
  XmlAppendEndTag(document, prefix, name);
  document.append(kLineEnd);
}

void XmlAppendRdfBegin(std::wstring& document) {
  document.append(L"<rdf:RDF xmlns:rdf=\"").append(kRdfNamespace).append(L"\">");
  document.append(kLineEnd);
}

void XmlAppendDocumentBegin(std::wstring& document, std::wstring_view prefix,
                            std::wstring_view uri) {
  document.append(L"<rdf:Document rdf:about=\"\" xmlns:").append(prefix).append(L"=\"");
  // In attribute mode a '"' in the uri becomes "&quot;" and cannot end the value early.
  appendEscaped(document, uri, true);
  document.append(L"\">").append(kLineEnd);
}

void XmlAppendDocumentEnd(std::wstring& document) {
  XmlAppendEndTag(document, L"rdf", L"Document");
}

bool XmlHasDocumentEnd(std::wstring_view document) {
  // The tail is built by the writers themselves, so the two tags must follow each other without a
  // line end between them.
  std::wstring tail;
  XmlAppendDocumentEnd(tail);
  XmlAppendEndTag(tail, L"rdf", L"RDF");
  const std::size_t last = document.find_last_not_of(L" \t\r\n");
  if (last == std::wstring_view::npos) return false;
  return document.substr(0, last + 1).ends_with(tail);
}

bool XmlIsWholeDocument(std::wstring_view document) {
  return XmlHasDocumentEnd(document) && tagsNest(document);
}

std::optional<std::wstring> XmlFindElement(std::wstring_view document, std::wstring_view prefix,
                                           std::wstring_view name) {
  const std::wstring start = tag(L"<", prefix, name);
  const std::wstring end = tag(L"</", prefix, name);
  const std::size_t startAt = document.find(start);
  const std::size_t endAt = document.find(end);
  if (startAt == std::wstring_view::npos || endAt == std::wstring_view::npos) return std::nullopt;
  const std::size_t contentAt = startAt + start.size();
  // Equal positions are an empty element: in "<a></a>" both are 3 and the result is an empty text,
  // not nothing. A smaller endAt would make the length below wrap around.
  if (endAt < contentAt) return std::nullopt;
  return XmlStripCData(document.substr(contentAt, endAt - contentAt));
}

std::wstring XmlStripCData(std::wstring_view text) {
  std::wstring out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(kCDataOpen, pos);
    const std::size_t close =
        open == std::wstring_view::npos ? open : text.find(kCDataClose, open + kCDataOpen.size());
    // Covers both a text without a further section and a section that never closes; the latter's
    // opening stays in the result as ordinary text.
    if (close == std::wstring_view::npos) {
      appendDecoded(out, text.substr(pos));
      break;
    }
    // With "a&lt;<![CDATA[b&lt;]]>c" this adds "a<", the section adds "b&lt;" unchanged, and the
    // next round adds "c".
    appendDecoded(out, text.substr(pos, open - pos));
    const std::size_t sectionAt = open + kCDataOpen.size();
    out.append(text.substr(sectionAt, close - sectionAt));
    pos = close + kCDataClose.size();
  }
  return out;
}

}  // namespace qv::util
