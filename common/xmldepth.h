#pragma once

// The deepest element nesting that any reader of the system's files accepts
// (the root element counts as depth 1). The files the programs write nest at
// most five levels; a file nested deeper is damaged, and refusing it keeps
// every reader's time in proportion to the file and its stack bounded, and
// keeps such a tree out of the documents the programs save again.
constexpr int kMaxXmlElementDepth = 256;

// The most attributes of one start tag that any reader of the system's files
// accepts. The files the programs write give an element at most one; a tag of
// more is damage. The stream reader compares every attribute of a tag with
// each before it, so refusing such a tag keeps its time in proportion to the
// file (AttributeCounter, common/xmlmarkup.h, finds one in linear time).
constexpr int kMaxXmlAttributes = 256;
