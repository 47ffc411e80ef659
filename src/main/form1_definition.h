#pragma once

struct ComponentDefinition;

// The window definition of Form1: its component tree in order, with every setting and every
// event binding by handler name.
const ComponentDefinition& Form1Definition();
