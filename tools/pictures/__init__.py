"""The drawings of 猜數字, one module per picture family; tools/make_pictures.py writes them."""
