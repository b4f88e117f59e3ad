#pragma once

class AnnotateHost;
class TComment;

// The comment the commands act on: the one CurIndex names on the current tab, or none.
TComment* chosenComment(AnnotateHost& host);
