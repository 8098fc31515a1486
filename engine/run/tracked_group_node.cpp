/*
 * Deleting a node also deletes the tracker nested inside it.
 */
#include "engine/run/tracked_group_node.h"

#include "engine/run/group_tracker.h"

TrackedGroupNode::~TrackedGroupNode() { delete child_; }
