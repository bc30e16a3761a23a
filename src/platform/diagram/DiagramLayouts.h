#pragma once
// The three automatic layouts of a diagram. Each arranges the nodes and links of a diagram
// control in place through one operation, Layout; a layout that cannot arrange the diagram
// fails with DiagramFailure::LayoutRefused (1000) and a description fit to be shown to the
// user, before it moves anything.
//
// Laid out are the visible nodes except "TitleEntity", "Organizational_Frame" and "Note",
// which stay where they are; the arranged block keeps the top-left corner of the nodes it
// arranges and starts below a title node it would cover. Links between arranged nodes lose
// their bend points. Nodes never overlap afterwards.

class DiagramControl;

class LayoutTree {
public:
    // Parents above their children; refuses when a node has two incoming links or the links
    // form a cycle.
    void Layout(DiagramControl& diagram);
};

class LayoutHierarchical {
public:
    // Layers by the longest path from the sources (links of cycles are turned), the order
    // within a layer by the mean position of the neighbours.
    void Layout(DiagramControl& diagram);
};

class LayoutSymmetric {
public:
    // A spring embedder with a fixed number of rounds, started from the present positions
    // (the result depends only on the diagram), then spread until no two nodes overlap.
    void Layout(DiagramControl& diagram);
};
