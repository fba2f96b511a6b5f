// Carrier of a precompiled header: the header is built once here and reused by the targets.
