// Copyright Quorvane. All rights reserved.
// The small RDF/XML document helpers behind the value serializer, the preference file and
// the preset files. Documents are wide text in memory with CR LF line ends; converting
// them to and from bytes is the caller's. Elements are found by plain text search for
// their exact start and end tags, so an element with attributes is not found.
//
// Text is escaped on writing and decoded on reading, so a text holding markup, "&" or
// "]]>" can neither cut its element short nor add elements to the document. A qualified
// name is prefix + ":" + name, or the name alone when the prefix is empty; names are the
// program's own and are not escaped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::util {

void XmlAppendQualifiedName(std::wstring& document, std::wstring_view prefix,
                            std::wstring_view name);
// "<" + qualified name + ">".
void XmlAppendStartTag(std::wstring& document, std::wstring_view prefix, std::wstring_view name);
// "</" + qualified name + ">".
void XmlAppendEndTag(std::wstring& document, std::wstring_view prefix, std::wstring_view name);
// A signed number in decimal.
void XmlAppendNumber(std::wstring& document, std::int64_t number);
// Start tag, text, end tag, CR LF. With `wrap` the text stands in a CDATA section, unless
// it holds "<" or "]]>": then it is written escaped like unwrapped text.
void XmlAppendTextElement(std::wstring& document, std::wstring_view prefix, std::wstring_view name,
                          std::wstring_view text, bool wrap);
// The start tag of rdf:RDF declaring the RDF syntax namespace, CR LF.
void XmlAppendRdfBegin(std::wstring& document);
// The start tag of rdf:Document with an empty rdf:about and xmlns:<prefix> = uri, CR LF.
void XmlAppendDocumentBegin(std::wstring& document, std::wstring_view prefix,
                            std::wstring_view uri);
// The end tag of rdf:Document, no line end.
void XmlAppendDocumentEnd(std::wstring& document);

// Whether the document ends as every whole document does: with the end tag of rdf:Document
// directly followed by that of rdf:RDF; white space after them is tolerated.
bool XmlHasDocumentEnd(std::wstring_view document);
// Whether the document is whole: it has the document end, and its tags nest, every element
// that starts also ending, innermost first. CDATA sections, comments and processing
// instructions are passed over; the text between tags is not looked at. A file cut short,
// an element whose tag was renamed or lost, and text that is no document all fail.
bool XmlIsWholeDocument(std::wstring_view document);

// The text between the first start tag and the first end tag of the element, passed
// through XmlStripCData; nothing when either tag is missing or the end comes first.
std::optional<std::wstring> XmlFindElement(std::wstring_view document, std::wstring_view prefix,
                                           std::wstring_view name);
// An element's text: CDATA sections are taken as they stand, the text around them with
// the five predefined entities decoded (any other "&" stays as it is).
std::wstring XmlStripCData(std::wstring_view text);

}  // namespace qv::util
