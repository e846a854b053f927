// A process header without a map.
#pragma once
