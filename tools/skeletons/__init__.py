"""The battle's skeletons, one module per family; tools/gen_skeletons.py writes them."""
